#pragma once

#include <cstddef>
#include <cstdint>

namespace kiv {

// Where a frame buffer keeps its colour channels (fbdev's bitfields).
struct PixelLayout {
    uint32_t redOffset, redLength;
    uint32_t greenOffset, greenLength;
    uint32_t blueOffset, blueLength;
    uint32_t bytesPerPixel; // 2, 3 or 4, little-endian
};

bool IsNative565(const PixelLayout& layout);
// Converts one row of 5-6-5 pixels into the layout; channels are widened
// by repeating their top bits or narrowed by dropping the low ones.
void ConvertRow565(const uint16_t* source, uint8_t* target, int32_t count, const PixelLayout& layout);

} // namespace kiv
