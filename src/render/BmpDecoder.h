#pragma once

#include "platform/picture/PictureCodec.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace kiv {

// Windows bitmaps: 24- and 32-bit BI_RGB and 8-bit with a palette, stored
// bottom-up or top-down. Rows go to the sink as RGB, top row first. Every
// size and offset in the headers is checked against the file's length.
bool ReadBmpHeader(const uint8_t* data, size_t size, PictureHeader& header, std::string* error);
bool DecodeBmp(const uint8_t* data, size_t size, PictureSink& sink, std::string* error);

} // namespace kiv
