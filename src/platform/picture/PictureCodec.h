#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The picture libraries behind a small interface: the decoders read a whole
// file image from memory and hand its rows, top row first, as 8-bit R, G, B
// (3 channels) or R, G, B, A (4 channels) to a sink, so a caller can shrink
// while the picture decodes and never hold it at full size.
namespace kiv {

// No decoder accepts a picture beyond these, whatever its header claims:
// sixteen thousand pixels a side, and 64 megapixels in all.
constexpr int32_t kMaxPictureSide = 16384;
constexpr int64_t kMaxPicturePixels = int64_t(64) << 20;

struct PictureHeader {
    int32_t width = 0;
    int32_t height = 0;
    bool hasAlpha = false; // the picture carries transparency (alpha channel or transparent colour)
};

class PictureSink {
public:
    virtual ~PictureSink() = default;
    // The size and channels of the rows that follow; false stops the decode
    // (for example when the size is refused or memory cannot be had).
    virtual bool Start(int32_t width, int32_t height, int32_t channels) = 0;
    // One row of width * channels bytes, called height times, top to bottom.
    virtual void PutRow(const uint8_t* row) = 0;
    // Asked now and then while a picture decodes: false stops it, as a
    // failure (the picture is no longer wanted).
    virtual bool KeepGoing() { return true; }
};

// Header of a PNG or JPEG file image; false when it is not one or is broken.
bool ReadPngHeader(const uint8_t* data, size_t size, PictureHeader& header, std::string* error);
bool ReadJpegHeader(const uint8_t* data, size_t size, PictureHeader& header, std::string* error);

// Any colour type and bit depth becomes 8-bit RGB, or RGBA when the picture
// has transparency. False (with the library's message) on broken or
// truncated data; rows already delivered are then to be thrown away.
bool DecodePng(const uint8_t* data, size_t size, PictureSink& sink, std::string* error);

// Decodes with the library's scaled IDCT at the smallest scale (1/8 .. 8/8)
// whose size is still at least minWidth x minHeight (0 x 0: full size).
// A file that ends early counts as broken.
bool DecodeJpeg(
    const uint8_t* data, size_t size, int32_t minWidth, int32_t minHeight, PictureSink& sink, std::string* error);

// Writes rows of 8-bit RGB (3) or RGBA (4) as a PNG file.
bool EncodePng(const std::string& utf8Path, int32_t width, int32_t height, int32_t channels, const uint8_t* pixels,
    size_t stride, std::string* error);

} // namespace kiv
