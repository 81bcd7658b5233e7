#pragma once

#include <cstddef>
#include <cstdint>

namespace kiv {

// The operations on Images live beside this record: DrawImage.h (drawing
// onto the Screen or into another Image), ImageOps.h (copy, scale, warp,
// reflect, rotate, snapshot), FillRect.h (fills and brushes), LoadImage.h
// (decoding picture files, SaveImagePng) and RenderText.h (text pictures).
//
// An RGB565 picture with an optional per-pixel opacity plane (0..32, 32
// opaque). An Image owns both planes: it frees them when it goes, moves
// them to another Image, and is never copied (two owners of one plane would
// free it twice). Operations grow a plane only when it is too small and
// never shrink it, so long-lived pictures stop allocating once they have
// reached their size.
struct Image {
    Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;
    ~Image();

    int32_t width = 0;
    int32_t height = 0;
    uint16_t* pixels = nullptr;
    uint32_t pixelBytes = 0;
    void* imagingFactory = nullptr; // unused on Linux; kept for the record's shape
    uint32_t hasAlpha = 0;
    uint8_t* alpha = nullptr;
    uint32_t alphaBytes = 0;
};

enum BlitOp : uint32_t {
    BlitCopy = 0x00CC0020,
    BlitBlend = 1001,
    BlitKeyed = 1002,
};

struct FillBrush {
    int32_t kind = 10001;
    int32_t style = 0;
    uint16_t colour = 0;
    int32_t extra = 0;
};

constexpr uint16_t Rgb565(int r, int g, int b)
{
    return uint16_t(((r & 0xFF) >> 3) << 11 | ((g & 0xFF) >> 2) << 5 | ((b & 0xFF) >> 3));
}

// Every field zero or null; forgets (does not free) any planes, as for an
// Image whose planes another owner frees.
void InitImage(Image& image);
// Frees both planes and leaves the Image as InitImage does.
void DestroyImage(Image& image);
// Size and hasAlpha to 0; with freeBuffers the planes are freed too. Returns 1.
int ResetImage(Image& image, bool freeBuffers);

// Make sure a plane holds at least `bytes` bytes. A plane that is large
// enough is kept as it is (contents included); a smaller one is replaced by
// an uninitialised one. False when the allocation fails (the old plane is
// then kept). Producing operations call these before writing.
bool GrowPixelPlane(Image& image, size_t bytes);
bool GrowAlphaPlane(Image& image, size_t bytes);

// The largest picture any operation produces: keeps a lying size from
// turning into a huge allocation or an overflowing product.
constexpr int32_t kMaxImageSide = 16384;
constexpr int64_t kMaxImagePixels = int64_t(64) << 20;

// True when width x height fits the limits above (both sides positive).
bool ImageSizeAllowed(int64_t width, int64_t height);

} // namespace kiv
