/*
 * Turns drawn 5-6-5 frames to follow the display's rotation and maps pen points back the opposite
 * way. PresentRotation decides the turn, and the frame copy, the presented size and the point
 * mapping all derive from it, so picture and pen agree. On a panel that keeps its shape, a
 * quarter-turned frame is also scaled to fit between black bars, and PanelToDisplay undoes that
 * scaling before the turn.
 */
#include "platform/display/FrameTurn.h"

#include <algorithm>
#include <cstring>

namespace kiv {

// The codes are not a plain count: 4 stands for three quarter turns, and an unknown code counts as
// none.
int32_t RotationQuarters(int32_t rotation)
{
    switch (rotation) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 4:
        return 3;
    default:
        return 0;
    }
}

// Takes negative counts and those above 3 too: -1 becomes 3 quarters, which is code 4.
int32_t QuartersRotation(int32_t quarters)
{
    static const int32_t codes[] = { 0, 1, 2, 4 };
    return codes[((quarters % 4) + 4) % 4];
}

int32_t FrameTurn::PresentRotation() const
{
    const int32_t display = RotationQuarters(displayRotation);
    if (display == 0)
        return 0;
    // Drawing turns only by the quarters; 2 draws as 0 does.
    const int32_t drawn = drawRotation == 1 || drawRotation == 4 ? RotationQuarters(drawRotation) : 0;
    // What remains to be turned is the display's rotation less what the drawing and the output
    // already did. With display 4, drawing 1 and output 0 that is 3 - 1 - 0 = 2 quarters, code 2.
    return QuartersRotation(display - drawn - RotationQuarters(outputRotation));
}

bool FrameTurn::Quarter() const
{
    const int32_t turn = PresentRotation();
    return turn == 1 || turn == 4;
}

int32_t FrameTurn::PresentedWidth() const
{
    return Quarter() ? height : width;
}

int32_t FrameTurn::PresentedHeight() const
{
    return Quarter() ? width : height;
}

// Both buffers hold width * height pixels and must not overlap. For a 3x2 frame at code 1, pixel
// (0, 0) lands at index (3 - 1 - 0) * 2 + 0 = 4, which is column 0, row 2 of the 2-wide result.
void FrameTurn::TurnFrame(const uint16_t* source, uint16_t* target) const
{
    const size_t w = size_t(width), h = size_t(height);
    switch (PresentRotation()) {
    case 1: // (x, y) to (y, w - 1 - x) of an h-wide frame
        for (size_t y = 0; y < h; ++y) {
            const uint16_t* row = source + y * w;
            for (size_t x = 0; x < w; ++x)
                target[(w - 1 - x) * h + y] = row[x];
        }
        break;
    case 2:
        for (size_t i = 0, n = w * h; i < n; ++i)
            target[n - 1 - i] = source[i];
        break;
    case 4: // (x, y) to (h - 1 - y, x)
        for (size_t y = 0; y < h; ++y) {
            const uint16_t* row = source + y * w;
            for (size_t x = 0; x < w; ++x)
                target[x * h + (h - 1 - y)] = row[x];
        }
        break;
    default:
        std::memcpy(target, source, w * h * 2);
        break;
    }
}

// The exact inverse of TurnFrame, so a change to one needs the other: at code 1 in a 3x2 frame,
// (0, 2) comes back as (0, 0).
void FrameTurn::PresentedToFrame(int32_t& x, int32_t& y) const
{
    const int32_t px = x, py = y;
    switch (PresentRotation()) {
    case 1:
        x = width - 1 - py;
        y = px;
        break;
    case 2:
        x = width - 1 - px;
        y = height - 1 - py;
        break;
    case 4:
        x = py;
        y = height - 1 - px;
        break;
    default:
        break;
    }
}

void FrameTurn::FrameToDisplay(int32_t& x, int32_t& y) const
{
    // Where the drawing frame has the point: the browser's turn, in pixels
    // of its turned layout.
    const bool browser = drawRotation == 1 || drawRotation == 4;
    // Width and height are those of the frame as stored; a quarter drawing turn swaps them for the
    // layout. For a 240x320 frame at display rotation 1, the point (10, 20) ends at (300, 10)
    // whether the drawing rotation is 0, 1 or 4.
    const int32_t layoutWidth = browser ? height : width, layoutHeight = browser ? width : height;
    int32_t drawnX = x, drawnY = y;
    if (drawRotation == 1) {
        drawnX = layoutWidth - y;
        drawnY = x;
    } else if (drawRotation == 4) {
        drawnX = y;
        drawnY = layoutHeight - x;
    }
    // The touch code turns nothing at rotation 0 beyond the browser's own
    // turn, which the frame as drawn already has; at 2 nothing at all.
    if (displayRotation == 0)
        return;
    x = drawnX;
    y = drawnY;
    if (displayRotation != 1 && displayRotation != 4)
        return;
    if (!browser) {
        // Inverse of (y, H - x), which the table takes for both quarter turns.
        x = layoutHeight - drawnY;
        y = drawnX;
    } else if (drawRotation != displayRotation) {
        // Drawing and display are opposite quarter turns here, half a turn apart, so both axes are
        // mirrored.
        x = layoutWidth - drawnX;
        y = layoutHeight - drawnY;
    }
}

void FrameTurn::PresentedToDisplay(int32_t& x, int32_t& y) const
{
    // Must precede the clamps, whose upper bound would fall to -1 for an empty frame.
    if (width <= 0 || height <= 0)
        return;
    // A point outside the picture, such as one on a black bar, moves to the nearest edge pixel.
    x = std::clamp(x, 0, PresentedWidth() - 1);
    y = std::clamp(y, 0, PresentedHeight() - 1);
    PresentedToFrame(x, y);
    FrameToDisplay(x, y);
}

void FrameTurn::PresentOnPanel(const uint16_t* source, uint16_t* panel, std::vector<uint16_t>& scratch) const
{
    if (!Quarter()) {
        TurnFrame(source, panel);
        return;
    }
    // The caller keeps the scratch buffer, so frames of the same size reuse its memory.
    scratch.resize(size_t(width) * size_t(height));
    TurnFrame(source, scratch.data());
    // The panel keeps the unturned size. A 240x320 frame turned to 320x240 shrinks to 240x180 and
    // sits at (0, 70).
    ScaleFitted(scratch.data(), PresentedWidth(), PresentedHeight(), panel, width, height,
        FitInto(PresentedWidth(), PresentedHeight(), width, height));
}

void FrameTurn::PanelToDisplay(int32_t& x, int32_t& y) const
{
    if (Quarter() && width > 0 && height > 0) {
        // Must be the same fit that PresentOnPanel uses, or the pen drifts from the picture. With
        // the rectangle 240x180 at (0, 70), panel point (120, 160) becomes (160, 120).
        const FitRect rect = FitInto(PresentedWidth(), PresentedHeight(), width, height);
        if (rect.width <= 0 || rect.height <= 0)
            return;
        x = int32_t(int64_t(x - rect.x) * PresentedWidth() / rect.width);
        y = int32_t(int64_t(y - rect.y) * PresentedHeight() / rect.height);
    }
    PresentedToDisplay(x, y);
}

FitRect FitInto(int32_t width, int32_t height, int32_t areaWidth, int32_t areaHeight)
{
    if (width <= 0 || height <= 0)
        return { 0, 0, 0, 0 };
    FitRect rect { 0, 0, areaWidth, areaHeight };
    // Compares the two shapes by cross products, in 64 bits against overflow, to find the side
    // that limits the scale. The other side rounds down and may reach 0 for a very thin source,
    // which is why users of the rectangle check it.
    if (int64_t(areaWidth) * height <= int64_t(areaHeight) * width)
        rect.height = int32_t(int64_t(height) * areaWidth / width);
    else
        rect.width = int32_t(int64_t(width) * areaHeight / height);
    rect.x = (areaWidth - rect.width) / 2;
    rect.y = (areaHeight - rect.height) / 2;
    return rect;
}

void ScaleFitted(const uint16_t* source, int32_t width, int32_t height, uint16_t* area, int32_t areaWidth,
    int32_t areaHeight, const FitRect& rect)
{
    // Blackens the bars, and comes before the check so that an empty fit leaves a black area.
    std::fill(area, area + size_t(areaWidth) * size_t(areaHeight), uint16_t(0));
    if (rect.width <= 0 || rect.height <= 0 || width <= 0 || height <= 0)
        return;
    // Source positions in 8-bit fixed point, pixel centres to pixel centres.
    auto sourceAt = [](int32_t target, int32_t targetSize, int32_t sourceSize) {
        // Doubling 2 pixels to 4, target 1 gives 3 * 2 * 256 / 8 - 128 = 64, a quarter of the way
        // from pixel 0 to 1. Target 0 gives -64, which the clamp raises to 0.
        int64_t at = ((int64_t(target) * 2 + 1) * sourceSize * 256) / (int64_t(targetSize) * 2) - 128;
        return int32_t(std::clamp<int64_t>(at, 0, int64_t(sourceSize - 1) * 256));
    };
    auto mix = [](uint16_t a, uint16_t b, int32_t f) {
        // The weights add up to 256, so no channel outgrows its bits; f = 0 returns a unchanged.
        const int32_t r = ((a >> 11) * (256 - f) + (b >> 11) * f) >> 8;
        const int32_t g = (((a >> 5) & 63) * (256 - f) + ((b >> 5) & 63) * f) >> 8;
        const int32_t bl = ((a & 31) * (256 - f) + (b & 31) * f) >> 8;
        return uint16_t((r << 11) | (g << 5) | bl);
    };
    for (int32_t ty = 0; ty < rect.height; ++ty) {
        const int32_t sy = sourceAt(ty, rect.height, height);
        // The high bits pick the row and the low 8 the blend; on the last row y1 stays at y0
        // instead of reading past the source.
        const int32_t y0 = sy >> 8, y1 = std::min(y0 + 1, height - 1), fy = sy & 255;
        const uint16_t* row0 = source + size_t(y0) * size_t(width);
        const uint16_t* row1 = source + size_t(y1) * size_t(width);
        uint16_t* target = area + size_t(rect.y + ty) * size_t(areaWidth) + size_t(rect.x);
        for (int32_t tx = 0; tx < rect.width; ++tx) {
            const int32_t sx = sourceAt(tx, rect.width, width);
            const int32_t x0 = sx >> 8, x1 = std::min(x0 + 1, width - 1), fx = sx & 255;
            // Blends along both rows first, then between them. The rectangle must lie inside the
            // area, since nothing is clipped here.
            target[tx] = mix(mix(row0[x0], row0[x1], fx), mix(row1[x0], row1[x1], fx), fy);
        }
    }
}

} // namespace kiv
