/*
 * Turns a canvas into a PNG file with libpng: the pixels are fetched once as 8-bit RGBA, then
 * packed and written one row at a time with three or four channels.
 */
#include "PngFile.h"

#include <cstdio>
#include <png.h>

namespace skin {

bool WritePng(const std::string& path, const Canvas& canvas, PngAlpha alpha)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "skin-generator: cannot write %s\n", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, so a failure in a later png_ call
    // also ends up in this branch. f, png and info are not reassigned after it, so they still hold
    // good values for the cleanup.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::fprintf(stderr, "skin-generator: libpng failed on %s\n", path.c_str());
        return false;
    }
    png_init_io(png, f);
    const bool keep = alpha == PngAlpha::Keep;
    png_set_IHDR(png, info, png_uint_32(canvas.Width()), png_uint_32(canvas.Height()), 8,
        keep ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    std::vector<uint8_t> rgba = canvas.Rgba8();
    const int channels = keep ? 4 : 3;
    std::vector<uint8_t> row(size_t(canvas.Width()) * channels);
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            // With Drop the fourth source byte is skipped. In a canvas 8 wide, pixel x 2, y 1 is
            // read from byte 40 and lands at row byte 6.
            for (int c = 0; c < channels; ++c)
                row[size_t(x) * channels + c] = rgba[(size_t(y) * canvas.Width() + x) * 4 + c];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only on closing, so a late write error shows up here.
    return std::fclose(f) == 0;
}

} // namespace skin
