/*
 * Draws a picture into a four-cornered shape whose top and bottom edges are horizontal or whose
 * sides are vertical, taking one source pixel for each drawn one. WarpImage checks the shape,
 * sizes and fills the destination, then hands its plane to WarpRows or WarpColumns. These scale
 * one span per row or column and can add a mirrored copy below, blended with the fill colour.
 * Positions are integers in 1/256 pixel, so a shift by 8 gives the pixel.
 */
#include "render/ImageOps.h"

#include "render/Blend.h"

#include <algorithm>
#include <cstring>

namespace kiv {

namespace {

constexpr uint32_t kReflectionLevel = 20;

struct Strip {
    uint16_t* pixels;
    int width;
    int rows; // rows of the plane, reflection included

    bool Inside(int x, int y) const { return x >= 0 && x < width && y >= 0 && y < rows; }
    uint16_t& At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Top and bottom edges horizontal: one source-scaled span per row.
void WarpRows(
    const Strip& strip, const Image& src, int x0, int x1, int x2, int x3, int n, int reflection, uint32_t fill)
{
    // Slope of the edge in 1/256 pixel per row: x0 = 0, x2 = 50 and n = 100 give 128, so row 10
    // starts at x = 5.
    const int stepLeft = ((x2 - x0) * 256) / n;
    const int stepRight = ((x3 - x1) * 256) / n;
    const int stepSrcY = (src.height * 256) / n;
    auto left = [&](int i) { return x0 + ((i * stepLeft) >> 8); };
    auto right = [&](int i) { return x1 + ((i * stepRight) >> 8); };
    for (int i = 0; i < n; ++i) {
        const int l = left(i);
        const int count = right(i) - l + 1;
        if (count <= 0)
            continue;
        // Rounded down, so the last index, ((count - 1) * stepK) >> 8, stays below src.width.
        const int stepK = (src.width * 256) / count;
        const uint16_t* in = src.pixels + size_t((i * stepSrcY) >> 8) * size_t(src.width);
        // Pixels clipped on the left are skipped in the source too: with l = -3 drawing starts at
        // k = 3 and u = 3 * stepK, so the picture does not shift.
        const int first = std::max(0, -l);
        const int last = std::min(count, strip.width - l);
        uint16_t* out = strip.pixels + size_t(i) * size_t(strip.width);
        int k = first;
        for (int u = k * stepK; k < last; ++k, u += stepK)
            out[l + k] = in[u >> 8];
    }
    const int height = n - 1;
    const uint32_t under = Spread565(fill & 0xFFFF);
    // Mirrors about the bottom edge: row n - 1 goes to n, row n - 2 to n + 1. The bound makes n +
    // reflection - 2 the last row written.
    for (int j = 0; j + 2 <= reflection; ++j) {
        const int row = height - j;
        const int l = std::max(0, left(row));
        const int r = std::min(strip.width - 1, right(row));
        for (int x = l; x <= r; ++x)
            strip.At(x, n + j) = Fold565(BlendSpread(Spread565(strip.At(x, row)), under, kReflectionLevel));
    }
}

// Left and right edges vertical: one source-scaled span per column.
void WarpColumns(const Strip& strip, const Image& src, int y0, int y1, int y2, int y3, int reflection, uint32_t fill)
{
    const int w = strip.width;
    const int stepTop = ((y1 - y0) * 256) / w;
    const int stepBottom = ((y3 - y2) * 256) / w;
    const int stepSrcX = (src.width * 256) / w;
    const uint32_t under = Spread565(fill & 0xFFFF);
    const ptrdiff_t rowStep = strip.width;
    for (int i = 0; i < w; ++i) {
        const int top = y0 + ((i * stepTop) >> 8);
        const int bottom = y2 + ((i * stepBottom) >> 8);
        const int count = bottom - top + 1;
        if (count > 0) {
            const int stepK = (src.height * 256) / count;
            const uint16_t* in = src.pixels + ((i * stepSrcX) >> 8);
            const int first = std::max(0, -top);
            const int last = std::min(count, strip.rows - top);
            uint16_t* out = strip.pixels + (top + ptrdiff_t(first)) * rowStep + i;
            int v = first * stepK;
            for (int k = first; k < last; ++k, v += stepK, out += rowStep)
                *out = in[size_t(v >> 8) * size_t(src.width)];
        }
        // The mirror follows each column's own bottom edge: bottom goes to bottom + 1, bottom - 1
        // to bottom + 2. With a slanted edge either row can lie outside the plane, hence both
        // checks.
        for (int k = 1; k <= reflection; ++k) {
            const int y = bottom + k;
            const int from = bottom + 1 - k;
            if (strip.Inside(i, y) && strip.Inside(i, from))
                strip.At(i, y) = Fold565(BlendSpread(Spread565(strip.At(i, from)), under, kReflectionLevel));
        }
    }
}

} // namespace

bool WarpImage(Image& dst, const Image& src, int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3,
    uint32_t fill, bool withReflection)
{
    // The size and pixels of dst are overwritten before src is read, so the two cannot be one
    // image.
    if (!src.pixels || &dst == &src)
        return false;
    // A rectangle passes both tests and goes through WarpRows.
    const bool rows = y0 == y1 && y2 == y3;
    const bool columns = x0 == x2 && x1 == x3;
    const int w = std::max({ x0, x1, x2, x3 });
    const int l = std::max({ y0, y1, y2, y3 });
    const int n = l + 1;
    const int r = withReflection ? n >> 1 : 0;
    // A failure from here on leaves dst 0 x 0; the return above leaves it untouched.
    dst.width = 0;
    dst.height = 0;
    dst.hasAlpha = 0;
    if ((!rows && !columns) || w <= 0 || l < 0 || src.width <= 0 || src.height <= 0)
        return false;
    if (!ImageSizeAllowed(w, n + r) || src.width > kMaxImageSide || src.height > kMaxImageSide)
        return false;
    const size_t count = size_t(w) * size_t(n + r);
    if (!GrowPixelPlane(dst, count * 2))
        return false;
    // The spans overwrite only the shape and its reflection, so this shows wherever they do not
    // reach.
    std::memset(dst.pixels, int(fill & 0xFF), count * 2);
    const Strip strip { dst.pixels, w, n + r };
    if (rows)
        WarpRows(strip, src, x0, x1, x2, x3, n, r, fill);
    else
        WarpColumns(strip, src, y0, y1, y2, y3, r, fill);
    dst.width = w;
    dst.height = l + r;
    return true;
}

} // namespace kiv
