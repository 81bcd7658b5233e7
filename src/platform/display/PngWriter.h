#pragma once

#include <cstdint>
#include <string>

namespace kiv {

// Writes an RGB565 frame as an 8-bit RGB PNG, each channel widened by
// repeating its top bits (so 0x1F becomes 0xFF). `strideBytes` is the byte
// step between rows. Returns false, leaving no partial file, on failure.
bool WriteRgb565Png(
    const std::string& path, const uint16_t* pixels, int32_t width, int32_t height, int32_t strideBytes);

} // namespace kiv
