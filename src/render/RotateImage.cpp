/*
 * Rotates a picture by whole degrees into a new one sized from the rotated corners. It walks the
 * output pixels and maps each back to a source position with 8 fraction bits, taking the nearest
 * pixel without blending. Output pixels that map outside the source keep the fill and, where there
 * is an opacity plane, zero opacity.
 */
#include "render/ImageOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kiv {

namespace {

// Each product and sum in its own statement, in single precision, so that
// no compiler fuses them into one rounding: the sizes must come out as the
// formulas give them on any CPU.
int Truncate(float value)
{
    return int(value);
}

} // namespace

bool RotateImage(Image& dst, const Image& src, int degrees, uint32_t fill)
{
    if (!src.pixels || &dst == &src || src.width <= 0 || src.height <= 0)
        return false;
    const float theta = float(double(degrees) * M_PI / 180.0);
    const float cf = float(std::cos(double(theta)));
    const float sf = float(std::sin(double(theta)));
    const float cfScaled = cf * 256.0f;
    const float sfScaled = sf * 256.0f;
    // Sine and cosine in 1/256 steps: 90 degrees gives cosQ 0 and sinQ 256.
    const int cosQ = Truncate(cfScaled);
    const int sinQ = Truncate(sfScaled);

    const float w = float(src.width);
    const float h = float(src.height);
    const float wc = w * cf;
    const float ws = w * sf;
    const float hs = h * sf;
    const float hc = h * cf;
    const float farX = wc - hs;
    const float farY = ws + hc;
    // The corners (w, 0), (0, h) and (w, h) after turning; (0, 0) stays in place. A 4 x 2 source
    // at 90 degrees gives x 0, -2, -2 and y 4, 0, 4, hence a 2 x 4 result.
    const int xs[3] = { Truncate(wc), Truncate(-hs), Truncate(farX) };
    const int ys[3] = { Truncate(ws), Truncate(hc), Truncate(farY) };
    const int minX = std::min({ 0, xs[0], xs[1], xs[2] });
    const int minY = std::min({ 0, ys[0], ys[1], ys[2] });
    const int maxX = std::max({ xs[0], xs[1], xs[2] });
    const int maxY = std::max({ ys[0], ys[1], ys[2] });
    const int width = maxX - minX;
    const int height = maxY - minY;

    // Every failure from here on leaves dst empty; the size is set again only once the pixels are
    // complete.
    dst.width = 0;
    dst.height = 0;
    const bool withAlpha = src.hasAlpha && src.alpha;
    if (width <= 0 || height <= 0) {
        dst.hasAlpha = 0;
        return true;
    }
    if (!ImageSizeAllowed(width, height))
        return false;
    const size_t count = size_t(width) * size_t(height);
    if (!GrowPixelPlane(dst, count * 2) || (withAlpha && !GrowAlphaPlane(dst, count)))
        return false;
    // Only the low byte of fill counts and goes into both halves of each pixel: 0xFF gives 0xFFFF.
    std::memset(dst.pixels, int(fill & 0xFF), count * 2);
    if (withAlpha)
        std::memset(dst.alpha, 0, count);

    const int64_t limitU = int64_t(src.width) << 8;
    const int64_t limitV = int64_t(src.height) << 8;
    uint16_t* out = dst.pixels;
    uint8_t* outAlpha = dst.alpha;
    for (int j = 0; j < height; ++j) {
        const int64_t y = minY + j;
        // u and v step by cosQ and -sinQ along a row: no multiply per pixel.
        int64_t u = int64_t(cosQ) * minX + int64_t(sinQ) * y;
        int64_t v = int64_t(cosQ) * y - int64_t(sinQ) * minX;
        for (int i = 0; i < width; ++i, u += cosQ, v -= sinQ) {
            // Tested before the shift, so negative positions never become an index.
            if (u >= 0 && u < limitU && v >= 0 && v < limitV) {
                const size_t from = size_t(v >> 8) * size_t(src.width) + size_t(u >> 8);
                out[i] = src.pixels[from];
                if (withAlpha)
                    outAlpha[i] = src.alpha[from];
            }
        }
        out += width;
        if (withAlpha)
            outAlpha += width;
    }
    dst.width = width;
    dst.height = height;
    dst.hasAlpha = withAlpha ? 1 : 0;
    return true;
}

} // namespace kiv
