#pragma once

#include "Painter.h"

#include <string>

namespace skin {

enum class PngAlpha { Drop, Keep };

// Writes the canvas as an 8-bit PNG: RGBA with Keep, RGB (alpha dropped,
// the picture must be opaque) with Drop. False with a message on stderr.
bool WritePng(const std::string& path, const Canvas& canvas, PngAlpha alpha);

} // namespace skin
