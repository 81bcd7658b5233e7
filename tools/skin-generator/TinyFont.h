#pragma once

#include "Painter.h"

#include <string_view>

namespace skin {

// A 5 x 7 pixel font (capitals, digits, a little punctuation; small
// letters are drawn as capitals) for the contact sheet's labels.
void DrawTinyText(Canvas& canvas, int x, int y, std::string_view text, Rgba colour, int pixelSize = 1);
int TinyTextWidth(std::string_view text, int pixelSize = 1);

} // namespace skin
