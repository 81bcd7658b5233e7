#pragma once

// A PNG of one grey, of any size, written a row at a time: an 8192 x 8192
// one is a few hundred kilobytes on disk and never held whole in memory,
// the picture bomb that art must survive.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kiv::test {

inline bool WriteFlatPng(const std::string& path, int width, int height, uint8_t grey = 0x80)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
            PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, 9);
        png_write_info(png, info);
        std::vector<uint8_t> row(size_t(width), grey);
        for (int y = 0; y < height; ++y)
            png_write_row(png, row.data());
        png_write_end(png, info);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return written;
}

inline std::vector<uint8_t> FlatPngBytes(const std::string& scratchPath, int width, int height)
{
    std::vector<uint8_t> bytes;
    if (!WriteFlatPng(scratchPath, width, height))
        return bytes;
    FILE* file = std::fopen(scratchPath.c_str(), "rb");
    if (!file)
        return bytes;
    uint8_t buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(file);
    std::remove(scratchPath.c_str());
    return bytes;
}

} // namespace kiv::test
