/*
 * Fills rectangles of the back buffer with the colour of the brush selected in a Screen. A brush
 * is made by MakeBrush, put into the screen by SelectBrush and read once per fill by FillRect,
 * which does the clipping and writes the pixels. FillRectRotated only turns its corners into
 * physical ones and passes them on.
 */
#include "render/FillRect.h"

#include "render/Blend.h"
#include "render/BlitKernels.h"
#include "render/DrawImage.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

namespace kiv {

namespace {

constexpr int32_t kBrushKind = 10001;
constexpr int32_t kErrorNullBrush = 113;

} // namespace

int FillRect(Screen* screen, int x1, int y1, int x2, int y2, uint8_t level)
{
    if (!screen || !screen->backBuffer || !screen->brush)
        return 1;
    // Runs before clipping, on the corners as given. A coordinate equal to width or height still
    // counts as inside, because the far edge is exclusive.
    auto outside = [screen](int x, int y) { return x < 0 || x > screen->width || y < 0 || y > screen->height; };
    if (outside(x1, y1) && outside(x2, y2))
        return 1;
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, screen->width);
    y2 = std::min(y2, screen->height);
    const int w = x2 - x1;
    if (w <= 0 || y2 <= y1 || level == 0)
        return 1;
    // One read serves the whole fill, so a brush re-made meanwhile cannot give it two colours.
    const uint16_t colour = BrushColour(*screen->brush);
    // xStep and yStep count bytes, hence the byte pointer.
    uint8_t* row = reinterpret_cast<uint8_t*>(screen->backBuffer) + ptrdiff_t(y1) * screen->yStep
        + ptrdiff_t(x1) * screen->xStep;
    const BlitKernels& k = GetBlitKernels();
    for (int y = y1; y < y2; ++y, row += screen->yStep) {
        // With a step of 2 the pixels of a row are adjacent and can be filled as an array; other
        // steps need the pixel-by-pixel walk below.
        if (screen->xStep == 2) {
            auto* d = reinterpret_cast<uint16_t*>(row);
            if (level == 32)
                std::fill(d, d + w, colour);
            else
                k.fillBlendRow(d, w, colour, level);
            continue;
        }
        uint8_t* p = row;
        if (level == 32) {
            for (int i = 0; i < w; ++i, p += screen->xStep)
                *reinterpret_cast<uint16_t*>(p) = colour;
        } else {
            const uint32_t s = Spread565(colour);
            for (int i = 0; i < w; ++i, p += screen->xStep) {
                auto* d = reinterpret_cast<uint16_t*>(p);
                *d = Fold565(BlendSpread(s, Spread565(*d), level));
            }
        }
    }
    return 1;
}

int FillRectRotated(int x1, int y1, int x2, int y2, uint8_t level, int rotation)
{
    // The layout's logical size is the physical one, turned by the rotation.
    if (rotation == Rotation90) {
        // Logical (x, y) becomes physical (y, logicalWidth - x). With a width of 320, x from 10 to
        // 30 becomes y from 310 to 290, which FillRect puts back in order.
        const int logicalWidth = screen.height;
        return FillRect(&screen, y1, logicalWidth - x1, y2, logicalWidth - x2, level);
    }
    if (rotation == Rotation270) {
        const int logicalHeight = screen.width;
        return FillRect(&screen, logicalHeight - y1, x1, logicalHeight - y2, x2, level);
    }
    return FillRect(&screen, x1, y1, x2, y2, level);
}

FillBrush* SelectBrush(Screen* screen, FillBrush* brush)
{
    if (!screen)
        return nullptr;
    if (!brush) {
        screen->lastError = kErrorNullBrush;
        return nullptr;
    }
    // Unlike a null brush, this leaves lastError alone. A null result can also mean that no brush
    // was selected before.
    if (brush->kind != kBrushKind)
        return nullptr;
    FillBrush* previous = screen->brush;
    screen->brush = brush;
    return previous;
}

int MakeBrush(FillBrush& brush, int32_t style, uint16_t colour, int32_t extra)
{
    brush.kind = kBrushKind;
    brush.style = style;
    std::atomic_ref<uint16_t>(brush.colour).store(colour, std::memory_order_relaxed);
    brush.extra = extra;
    return 1;
}

uint16_t BrushColour(const FillBrush& brush)
{
    // atomic_ref needs a non-const object; the cast is only for this load and nothing is written.
    return std::atomic_ref<uint16_t>(const_cast<uint16_t&>(brush.colour)).load(std::memory_order_relaxed);
}

} // namespace kiv
