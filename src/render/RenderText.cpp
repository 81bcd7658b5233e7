#include "render/RenderText.h"

#include "base/Log.h"
#include "platform/font/TextFont.h"
#include "render/BidiRuns.h"
#include "render/Screen.h"
#include "render/TextLayout.h"
#include "settings/Settings.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kiv {

namespace {

// Control characters (line breaks in a single line, tabs) take no room and
// draw nothing.
bool Invisible(char32_t c)
{
    return c < 0x20 || c == 0x7F;
}

bool Fail(Image& image, const char* why)
{
    image.width = 0;
    image.height = 0;
    image.hasAlpha = 0;
    LogDebug("RenderText: %s", why);
    return false;
}

// The 256 mixes of text and background colour, by glyph coverage, in the
// renderer's own 5-6-5 form.
void MixTable(uint32_t colour, uint32_t background, uint16_t (&table)[256])
{
    const int fg[3] = { int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF) };
    const int bg[3] = { int(background & 0xFF), int((background >> 8) & 0xFF), int((background >> 16) & 0xFF) };
    for (int c = 0; c < 256; ++c) {
        uint32_t mixed = 0;
        for (int k = 0; k < 3; ++k) {
            const int v = bg[k] + ((fg[k] - bg[k]) * c + (fg[k] >= bg[k] ? 127 : -127)) / 255;
            mixed |= uint32_t(v) << (8 * k);
        }
        table[c] = TextColour565(mixed);
    }
}

} // namespace

namespace {

// One line as drawn: its glyphs, placed, and its width.
struct DrawnLine {
    std::vector<PlacedGlyph> glyphs;
    int32_t width = 0;
};

// Lays a line out in drawing order: its direction runs left to right on the
// screen, each shaped by the font. Control characters take no room.
DrawnLine LayOutLine(TextFont& font, const std::vector<char32_t>& points, const TextLine& line, bool rightToLeft)
{
    std::vector<char32_t> visible;
    visible.reserve(line.end - line.begin);
    for (size_t i = line.begin; i < line.end; ++i) {
        if (!Invisible(points[i]))
            visible.push_back(points[i]);
    }
    DrawnLine drawn;
    for (const DirectionRun& run : VisualRuns(visible.data(), visible.size(), rightToLeft)) {
        const size_t first = drawn.glyphs.size();
        const int32_t width
            = font.LayOutRun(visible.data() + run.begin, run.end - run.begin, run.rightToLeft, drawn.glyphs);
        for (size_t g = first; g < drawn.glyphs.size(); ++g)
            drawn.glyphs[g].x += drawn.width;
        drawn.width += width;
    }
    return drawn;
}

// Whether the paragraph that holds the line reads from the right.
bool ParagraphReadsRightToLeft(const std::vector<char32_t>& points, const TextLine& line)
{
    size_t start = line.begin;
    while (start > 0 && points[start - 1] != U'\r' && points[start - 1] != U'\n')
        --start;
    size_t end = start;
    while (end < points.size() && points[end] != U'\r' && points[end] != U'\n')
        ++end;
    return ReadsRightToLeft(points.data() + start, end - start);
}

} // namespace

bool RenderText(Image& image, Screen* screen, int32_t fontHeight, int32_t weight, uint32_t colour, WideView text,
    uint32_t format, int32_t boxMode, int32_t boxAdjust, uint32_t background, int32_t maxLines)
{
    format |= DtNoPrefix;
    TextFont* font = GetTextFont(fontHeight, weight);
    if (!font)
        return Fail(image, "no font");
    std::vector<char32_t> points = CodePoints(text.data(), text.size());
    auto advance = [font](char32_t c) { return Invisible(c) ? 0 : font->Glyph(c).advance; };

    int32_t boxWidth, boxHeight;
    if (boxMode) {
        if (!screen)
            return Fail(image, "no screen for a display-wide box");
        const bool turned = DisplayQuarterTurned();
        boxWidth = (turned ? screen->height : screen->width) + boxAdjust;
        boxHeight = turned ? screen->width : screen->height;
    } else {
        boxWidth = 0;
        for (char32_t c : points)
            boxWidth += advance(c);
        boxHeight = font->CellHeight();
    }
    if (boxWidth <= 0 || boxHeight <= 0 || boxWidth > kMaxImageSide)
        return Fail(image, "no room for the text");

    std::vector<TextLine> lines = (format & DtPathEllipsis) && !(format & DtSingleLine)
        ? LayoutKeepingEnd(points, advance, boxWidth, format & DtWordBreak, size_t(std::max(maxLines, 0)))
        : LayoutText(points, advance, boxWidth, format & DtWordBreak, format & DtSingleLine);
    if (maxLines > 0 && lines.size() > size_t(maxLines) && !(format & DtEndEllipsis))
        lines.resize(size_t(maxLines));
    if (format & DtEndEllipsis)
        EndWithEllipsis(points, lines, advance, boxWidth, size_t(std::max(maxLines, 0)));
    const int32_t lineHeight = font->CellHeight();
    // The lines as drawn: in their direction runs, shaped. Shaping can
    // make a line narrower or wider than its letters side by side (joined
    // Arabic is narrower); the one-line extent follows it.
    const size_t shown = size_t(std::min<int64_t>(
        int64_t(lines.size()), (std::min<int64_t>(boxHeight, kMaxImageSide) + lineHeight - 1) / lineHeight));
    std::vector<DrawnLine> drawn;
    drawn.reserve(shown);
    int64_t shaping = 0;
    for (size_t n = 0; n < shown; ++n) {
        drawn.push_back(LayOutLine(*font, points, lines[n], ParagraphReadsRightToLeft(points, lines[n])));
        shaping += drawn.back().width - lines[n].width;
    }
    if (!boxMode && shaping != 0) {
        const int64_t width = int64_t(boxWidth) + shaping;
        if (width <= 0 || width > kMaxImageSide)
            return Fail(image, "no room for the text");
        boxWidth = int32_t(width);
    }
    // The text is laid out in a bitmap of the box's size: lines below it
    // (a line break in extent mode, a text longer than the display) are cut.
    int64_t height = int64_t(lines.size()) * lineHeight;
    height = std::min<int64_t>({ height, boxHeight, kMaxImageSide });
    if (height <= 0)
        return Fail(image, "nothing to draw");
    const size_t count = size_t(boxWidth) * size_t(height);
    if (!GrowPixelPlane(image, count * 2))
        return Fail(image, "out of memory");

    // Coverage first, so that touching glyphs keep the stronger edge, then
    // one pass through the mix table.
    std::vector<uint8_t> coverage(count, 0);
    const int32_t ascent = font->Ascent();
    for (size_t n = 0; n < drawn.size(); ++n) {
        const DrawnLine& line = drawn[n];
        const int32_t top = int32_t(n) * lineHeight;
        if (top >= height)
            break;
        int32_t x = 0;
        if (format & DtCenter)
            x = (boxWidth - line.width) / 2;
        else if (format & DtRight)
            x = boxWidth - line.width;
        for (const PlacedGlyph& placed : line.glyphs) {
            const GlyphImage& glyph = *placed.image;
            const int32_t gx = x + placed.x + glyph.left, gy = top + ascent - placed.y - glyph.top;
            for (int32_t row = 0; row < glyph.height; ++row) {
                const int32_t y = gy + row;
                if (y < 0 || y >= height)
                    continue;
                const uint8_t* in = glyph.coverage + size_t(row) * glyph.width;
                uint8_t* out = coverage.data() + size_t(y) * boxWidth;
                const int32_t from = std::max(0, -gx), to = std::min(glyph.width, boxWidth - gx);
                for (int32_t col = from; col < to; ++col)
                    out[gx + col] = std::max(out[gx + col], in[col]);
            }
        }
    }
    uint16_t table[256];
    MixTable(colour, background, table);
    for (size_t i = 0; i < count; ++i)
        image.pixels[i] = table[coverage[i]];
    image.width = boxWidth;
    image.height = int32_t(height);
    image.hasAlpha = 0;
    return true;
}

} // namespace kiv
