#pragma once

#include "base/Text.h"
#include "render/Image.h"
#include "render/Screen.h"

#include <cstdint>

namespace kiv {

// DrawText format flags the program uses; DT_NOPREFIX is always added, so
// an ampersand is shown as it stands.
enum TextFormat : uint32_t {
    DtLeft = 0x0000,
    DtCenter = 0x0001,
    DtRight = 0x0002,
    DtWordBreak = 0x0010,
    DtSingleLine = 0x0020,
    DtNoPrefix = 0x0800,
    DtPathEllipsis = 0x4000, // a text that does not fit maxLines loses its start to "…" instead
    DtEndEllipsis = 0x8000, // a text cut by the box or by maxLines ends in "…"
};

// Renders text into image as an opaque text picture (no opacity plane).
// Colours are COLORREF values (0x00BBGGRR). boxMode 0: the picture is the
// text's one-line extent; otherwise it is the display width (in the
// display's current orientation) plus boxAdjust wide and as tall as the
// laid-out text. fontHeight is the cell height in pixels; weight 700 picks
// the bold face. Edges are mixed with the background, and the 5-6-5 result
// keeps the lowest green bit 0 (white is 0xFFDF), as the system renderer's
// 5-5-5 bitmap gave it. False when nothing could be rendered (empty text,
// no font, no room); the Image is then 0 x 0. maxLines above 0 keeps at most
// that many lines (with DtEndEllipsis the last one then ends in "…").
bool RenderText(Image& image, Screen* screen, int32_t fontHeight, int32_t weight, uint32_t colour, WideView text,
    uint32_t format, int32_t boxMode, int32_t boxAdjust, uint32_t background, int32_t maxLines = 0);

// A COLORREF as the text renderer stores it: through 5-5-5, lowest green bit 0.
constexpr uint16_t TextColour565(uint32_t colorref)
{
    const uint32_t r = colorref & 0xFF, g = (colorref >> 8) & 0xFF, b = (colorref >> 16) & 0xFF;
    const uint32_t p = (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
    return uint16_t((p & 0x1F) | ((p & 0xFFE0) << 1));
}

} // namespace kiv
