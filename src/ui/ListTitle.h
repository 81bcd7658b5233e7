#pragma once

#include "render/Image.h"

// The track list screen's title, "root (count)", over its header band.
namespace kiv {

extern Image imgListTitle;

// Renders the library's trackListTitle: white, bold, centred and wrapped in
// a box 10 pixels narrower than the display.
void RenderListTitle();

} // namespace kiv
