/*
 * Builds small PNG, JPEG and BMP files as byte vectors so that decoders can be tested against
 * known pixels. Most writers ask a function for the colour at each coordinate and pack it in the
 * order their format wants. PNG data is first encoded as RGBA and, for other formats, decoded and
 * encoded again so that libpng does the conversion. The BMP is laid out byte by byte, and a
 * checksum helper serves work on raw chunks. Library failures are not reported to the caller.
 */
#pragma once

// Picture files made in memory for the decoder tests, with the libraries
// themselves (PNG, JPEG) or by hand (BMP).
#include <cstdio>
#include <jpeglib.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace kiv::test {

struct Rgba {
    uint8_t r, g, b, a;
};
using PixelFunction = std::function<Rgba(int x, int y)>;

// format: a PNG_FORMAT_* value; PNG_FORMAT_FLAG_LINEAR makes 16-bit
// samples, PNG_FORMAT_FLAG_COLORMAP a palette.
inline std::vector<uint8_t> MakePng(int w, int h, uint32_t format, const PixelFunction& pixel)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    const bool alpha = format & PNG_FORMAT_FLAG_ALPHA;
    const bool colour = format & PNG_FORMAT_FLAG_COLOR;
    image.format = PNG_FORMAT_RGBA;
    // Write from RGBA, letting libpng convert to the stored format.
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba p = pixel(x, y);
            uint8_t* o = &rgba[(size_t(y) * w + x) * 4];
            // For a format without opacity the pixel is made opaque, so that libpng has nothing to
            // blend with a background when it drops the channel.
            o[0] = p.r, o[1] = p.g, o[2] = p.b, o[3] = alpha ? p.a : 255;
        }
    std::vector<uint8_t> converted = rgba;
    if (format != PNG_FORMAT_RGBA) {
        // Re-read into the requested format, then write that.
        png_image read;
        std::memset(&read, 0, sizeof read);
        read.version = PNG_IMAGE_VERSION;
        std::vector<uint8_t> memory(size_t(w) * h * 4 + 4096);
        // Goes in as the room available and comes back as the bytes written, which is the length
        // the reader is given.
        png_alloc_size_t size = memory.size();
        png_image_write_to_memory(&image, memory.data(), &size, 0, rgba.data(), 0, nullptr);
        png_image_begin_read_from_memory(&read, memory.data(), size);
        // Set after the header was read, because that step fills in the file's own format. The
        // buffer sizes below are computed from this value.
        read.format = format;
        converted.assign(PNG_IMAGE_SIZE(read), 0);
        // Passed in either case; libpng uses it only when the format has the palette flag.
        std::vector<uint8_t> colormap(PNG_IMAGE_COLORMAP_SIZE(read));
        png_image_finish_read(&read, nullptr, converted.data(), 0, colormap.data());
        // Carries size, format and palette entry count over to the writer.
        image = read;
        image.opaque = nullptr;
        // Eight bytes a pixel cover four 16-bit samples, and the rest leaves room for headers and
        // palette.
        std::vector<uint8_t> out(size_t(w) * h * 8 + 8192);
        png_alloc_size_t outSize = out.size();
        (void)colour;
        png_image_write_to_memory(&image, out.data(), &outSize, 0, converted.data(), 0, colormap.data());
        out.resize(outSize);
        return out;
    }
    std::vector<uint8_t> out(size_t(w) * h * 4 + 8192);
    png_alloc_size_t size = out.size();
    png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr);
    out.resize(size);
    return out;
}

inline std::vector<uint8_t> MakeJpeg(
    int w, int h, const PixelFunction& pixel, int quality = 90, bool progressive = false)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // Must be set before the compressor is created, since creation already reports through it. The
    // standard handler ends the process on a fatal error.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer, the library allocates the memory and updates both variables;
    // the caller has to free it.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = w;
    info.image_height = h;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Reads the input colour space, so that is set first. Quality and progression come afterwards
    // because the defaults would overwrite them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(w) * 3);
    // Writing a row advances next_scanline, so the loop needs no counter of its own.
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < w; ++x) {
            Rgba p = pixel(x, int(info.next_scanline));
            row[x * 3] = p.r, row[x * 3 + 1] = p.g, row[x * 3 + 2] = p.b;
        }
        JSAMPROW rows[1] = { row.data() };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    // The library's destroy call leaves the output buffer alone. It is released here, after its
    // bytes were copied.
    free(buffer);
    return out;
}

// A JPEG of one colour in another colour space: components 1 (grey) or 4
// (CMYK, stored the inverted way Adobe writes it: 255 is no ink).
inline std::vector<uint8_t> MakeJpegIn(int w, int h, int components, const uint8_t* value)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = w;
    info.image_height = h;
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    // All rows are equal, so one is filled up front and written again for the whole height.
    std::vector<uint8_t> row(size_t(w) * components);
    for (int x = 0; x < w; ++x)
        std::memcpy(&row[size_t(x) * components], value, components);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = { row.data() };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    free(buffer);
    return out;
}

// Stores the low byte first: 54 in four bytes is 36 00 00 00 in hex. The vector must already reach
// at + bytes, as nothing is grown here.
inline void PutLe(std::vector<uint8_t>& v, size_t at, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        v[at + i] = uint8_t(value >> (8 * i));
}

// bits 8 uses a palette of 256 greys with entry i = (i, 255 - i, i / 2);
// pixel() then gives the index in r.
inline std::vector<uint8_t> MakeBmp(int w, int h, int bits, bool topDown, const PixelFunction& pixel)
{
    // Rows are padded to a multiple of four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32
    // = 3 words, 12 bytes.
    const size_t stride = ((size_t(w) * bits + 31) / 32) * 4;
    const size_t paletteBytes = bits == 8 ? 1024 : 0;
    // Pixels start at 54, or at 1078 when the palette of 256 four-byte entries comes between.
    const size_t offset = 14 + 40 + paletteBytes;
    std::vector<uint8_t> v(offset + stride * h, 0);
    v[0] = 'B', v[1] = 'M';
    PutLe(v, 2, uint32_t(v.size()), 4);
    PutLe(v, 10, uint32_t(offset), 4);
    PutLe(v, 14, 40, 4);
    PutLe(v, 18, uint32_t(w), 4);
    // A negative height marks rows stored from the top down; as an unsigned value, -2 is written
    // as FE FF FF FF.
    PutLe(v, 22, uint32_t(topDown ? -h : h), 4);
    PutLe(v, 26, 1, 2);
    PutLe(v, 28, uint32_t(bits), 2);
    if (bits == 8)
        for (int i = 0; i < 256; ++i) {
            // Entries are stored as blue, green, red and a fourth byte that stays 0.
            v[54 + i * 4] = uint8_t(i / 2);
            v[54 + i * 4 + 1] = uint8_t(255 - i);
            v[54 + i * 4 + 2] = uint8_t(i);
        }
    for (int y = 0; y < h; ++y) {
        // Bottom-up files begin with the last row: with 4 rows, row 0 of the picture is stored as
        // row 3.
        const int stored = topDown ? y : h - 1 - y;
        uint8_t* row = &v[offset + stride * stored];
        for (int x = 0; x < w; ++x) {
            Rgba p = pixel(x, y);
            if (bits == 8) {
                row[x] = p.r;
            } else {
                uint8_t* o = row + x * (bits / 8);
                o[0] = p.b, o[1] = p.g, o[2] = p.r;
                if (bits == 32)
                    o[3] = 0x00; // no opacity in BI_RGB
            }
        }
    }
    return v;
}

// The CRC-32 that PNG chunks use, worked out bit by bit without a table. The register starts with
// all bits set and is inverted at the end, so empty input gives 0.
inline uint32_t Crc32(const uint8_t* data, size_t n)
{
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    return ~crc;
}

} // namespace kiv::test
