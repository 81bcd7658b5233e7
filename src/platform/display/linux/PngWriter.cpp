/*
 * Encodes a 5-6-5 picture as an 8-bit RGB PNG through libpng, one row at a time. The bytes go to a
 * neighbouring file ending in .part, which is renamed to the wanted path only after libpng and the
 * close have both succeeded, so a failed write leaves an earlier picture there as it was.
 */
#include "platform/display/PngWriter.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace kiv {

bool WriteRgb565Png(const std::string& path, const uint16_t* pixels, int32_t width, int32_t height, int32_t strideBytes)
{
    if (!pixels || width <= 0 || height <= 0 || strideBytes < width * 2)
        return false;
    std::string temporary = path + ".part";
    FILE* file = std::fopen(temporary.c_str(), "wbe");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Made before the setjmp, so that a jump out of libpng does not skip its destructor.
    std::vector<uint8_t> row(size_t(width) * 3);
    volatile bool written = false;
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
            PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        const uint8_t* line = reinterpret_cast<const uint8_t*>(pixels);
        for (int32_t y = 0; y < height; ++y, line += strideBytes) {
            const uint16_t* source = reinterpret_cast<const uint16_t*>(line);
            for (int32_t x = 0; x < width; ++x) {
                uint16_t p = source[x];
                uint8_t r = uint8_t(p >> 11), g = uint8_t((p >> 5) & 0x3F), b = uint8_t(p & 0x1F);
                // The top bits are repeated in the low ones so that full scale stays full: r = 31
                // gives 248 | 7 = 255, where the shift alone would stop at 248.
                row[size_t(x) * 3] = uint8_t(r << 3 | r >> 2);
                row[size_t(x) * 3 + 1] = uint8_t(g << 2 | g >> 4);
                row[size_t(x) * 3 + 2] = uint8_t(b << 3 | b >> 2);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // The close comes first in the expression so that it happens after a failure too; it also
    // flushes, so a full disk may show only here.
    written = (std::fclose(file) == 0) && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace kiv
