/*
 * Manages the two malloc'ed planes of an Image: moving, freeing, emptying and growing them.
 * Ownership follows the pointers, so a move empties its source. The byte counts decide whether
 * Grow keeps a block or replaces it.
 */
#include "render/Image.h"

#include <cstdlib>

namespace kiv {

Image::Image(Image&& other) noexcept
    : width(other.width)
    , height(other.height)
    , pixels(other.pixels)
    , pixelBytes(other.pixelBytes)
    , imagingFactory(other.imagingFactory)
    , hasAlpha(other.hasAlpha)
    , alpha(other.alpha)
    , alphaBytes(other.alphaBytes)
{
    // The source must forget its planes without freeing them, or both destructors would free the
    // same blocks.
    InitImage(other);
}

Image& Image::operator=(Image&& other) noexcept
{
    // Moving an Image onto itself would otherwise free the planes it is about to take.
    if (this != &other) {
        DestroyImage(*this);
        width = other.width;
        height = other.height;
        pixels = other.pixels;
        pixelBytes = other.pixelBytes;
        imagingFactory = other.imagingFactory;
        hasAlpha = other.hasAlpha;
        alpha = other.alpha;
        alphaBytes = other.alphaBytes;
        InitImage(other);
    }
    return *this;
}

Image::~Image()
{
    std::free(pixels);
    std::free(alpha);
}

void InitImage(Image& image)
{
    image.width = 0;
    image.height = 0;
    image.pixels = nullptr;
    image.pixelBytes = 0;
    image.imagingFactory = nullptr;
    image.hasAlpha = 0;
    image.alpha = nullptr;
    image.alphaBytes = 0;
}

void DestroyImage(Image& image)
{
    std::free(image.pixels);
    std::free(image.alpha);
    InitImage(image);
}

int ResetImage(Image& image, bool freeBuffers)
{
    image.width = 0;
    image.height = 0;
    image.pixelBytes = 0;
    image.alphaBytes = 0;
    image.hasAlpha = 0;
    if (freeBuffers) {
        std::free(image.pixels);
        std::free(image.alpha);
        image.pixels = nullptr;
        image.alpha = nullptr;
    }
    return 1;
}

namespace {

// pixelBytes/alphaBytes count what is allocated; ResetImage without freeing
// zeroes the count but keeps the block, which a later grow then replaces.
template <typename T> bool Grow(T*& plane, uint32_t& allocated, size_t bytes)
{
    // The counts are 32-bit, so a larger size could not be recorded.
    if (bytes > UINT32_MAX)
        return false;
    if (plane && allocated >= bytes)
        return true;
    // Zero bytes still allocate one, so success leaves a non-null plane.
    void* grown = std::malloc(bytes ? bytes : 1);
    if (!grown)
        return false;
    // Freed only once the new block exists, so a failure leaves the old plane usable. The contents
    // are not carried over.
    std::free(plane);
    plane = static_cast<T*>(grown);
    allocated = uint32_t(bytes);
    return true;
}

} // namespace

bool GrowPixelPlane(Image& image, size_t bytes)
{
    return Grow(image.pixels, image.pixelBytes, bytes);
}

bool GrowAlphaPlane(Image& image, size_t bytes)
{
    return Grow(image.alpha, image.alphaBytes, bytes);
}

bool ImageSizeAllowed(int64_t width, int64_t height)
{
    // The sides are checked before the product, which therefore cannot overflow. 16384 x 4096 is
    // exactly the pixel limit and passes; 16384 x 16384 does not.
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide
        && width * height <= kMaxImagePixels;
}

} // namespace kiv
