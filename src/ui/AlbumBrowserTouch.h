#pragma once

#include <cstdint>

// The pen on the album browser: flicks through the covers, a tap on the
// centre cover turns it over to its tracks, a tap on a side cover moves to
// it, and a flick along the turned screen's length leaves. Points are
// layout units; the pen router calls these while the browser is shown.
namespace kiv {

void PenDownAlbumBrowser(int32_t x, int32_t y);

// A drag after the back's list scrolled: flicks on the front, or the held
// row on the back following the pen.
void MovePenAlbumBrowser(int32_t x, int32_t y);

// The action of a pen released on the album browser.
void TapAlbumBrowser(int32_t x, int32_t y);

} // namespace kiv
