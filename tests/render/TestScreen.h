/*
 * Supplies in-memory screens and pictures for the drawing tests. TestScreen points a Screen at a
 * vector it owns, OwnedImage ties an Image's planes to its own lifetime, and Randomise fills an
 * image that already has its size and pixel plane.
 */
#pragma once

#include "render/Image.h"
#include "render/Screen.h"

#include <cstdint>
#include <random>
#include <vector>

namespace kiv::test {

// A Screen over a plain back buffer, with the steps and origins the screen
// set-up leaves after normalising a contiguous display.
struct TestScreen {
    std::vector<uint16_t> buffer;
    Screen screen;

    // Steps and origins are in bytes. For 6x4 the row step is 12, origin270 lies 10 bytes in (end
    // of the first row), origin90 lies 36 bytes in (start of the last row), and the buffer has 48
    // bytes.
    TestScreen(int width, int height, uint16_t clear = 0)
        : buffer(size_t(width) * height, clear)
    {
        screen.width = width;
        screen.height = height;
        screen.xStep = 2;
        screen.yStep = 2 * width;
        screen.backBuffer = buffer.data();
        auto* base = reinterpret_cast<uint8_t*>(buffer.data());
        screen.origin270 = base + screen.xStep * (width - 1);
        screen.origin90 = base + screen.yStep * (height - 1);
        screen.bufferBytes = width * height * 2;
    }
    // The Screen points into this object's buffer, so a copy would draw into the original's
    // pixels.
    TestScreen(const TestScreen&) = delete;

    uint16_t& At(int x, int y) { return buffer[size_t(y) * screen.width + x]; }
};

// An Image that frees itself; the planes are the Image's own.
struct OwnedImage : Image {
    OwnedImage() = default;
    OwnedImage(int w, int h, uint16_t value = 0, bool withAlpha = false, uint8_t alphaValue = 31)
    {
        Fill(w, h, value, withAlpha, alphaValue);
    }
    // A copy would share the planes, and both destructors would destroy them.
    OwnedImage(const OwnedImage&) = delete;
    ~OwnedImage() { DestroyImage(*this); }

    // The pixel plane is sized in bytes, two per pixel, and the alpha plane in one byte per pixel.
    // Both must be grown before they are written.
    void Fill(int w, int h, uint16_t value, bool withAlpha = false, uint8_t alphaValue = 31)
    {
        GrowPixelPlane(*this, size_t(w) * h * 2);
        width = w;
        height = h;
        for (int i = 0; i < w * h; ++i)
            pixels[i] = value;
        hasAlpha = withAlpha;
        if (withAlpha) {
            GrowAlphaPlane(*this, size_t(w) * h);
            for (int i = 0; i < w * h; ++i)
                alpha[i] = alphaValue;
        }
    }
    uint16_t& At(int x, int y) { return pixels[size_t(y) * width + x]; }
    uint16_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
    uint8_t& AlphaAt(int x, int y) { return alpha[size_t(y) * width + x]; }
};

// Alpha runs from 0 to alphaMax inclusive. Pixels are drawn before alpha, so a given generator
// state yields the same pixels with or without it.
inline void Randomise(Image& image, std::mt19937& random, bool withAlpha, int alphaMax = 32)
{
    for (int i = 0; i < image.width * image.height; ++i)
        image.pixels[i] = uint16_t(random());
    if (withAlpha) {
        GrowAlphaPlane(image, size_t(image.width) * image.height);
        for (int i = 0; i < image.width * image.height; ++i)
            image.alpha[i] = uint8_t(random() % (alphaMax + 1));
    }
    image.hasAlpha = withAlpha;
}

} // namespace kiv::test
