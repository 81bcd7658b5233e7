/*
 * Scales a picture by picking the nearest source pixel, without blending. The target size is
 * settled first, then a table of source columns is made, and each output row is either looked up
 * through that table or copied from the row above it. Positions are counted in 1/256 of a source
 * pixel.
 */
#include "render/ImageOps.h"

#include "render/MulDiv.h"

#include <cstring>
#include <vector>

namespace kiv {

bool ScaleImage(Image& dst, const Image& src, int width, int height, bool keepAspect)
{
    if (!src.pixels || &dst == &src)
        return false;
    int targetWidth, targetHeight;
    if (keepAspect) {
        // Fits the picture inside width x height, trying the full height first. 400 x 300 into 200
        // x 200 would be 267 wide, so the width decides and the result is 200 x 150. A -1 from
        // MulDiv also leads to the width branch.
        int w0 = MulDiv(src.width, height, src.height);
        if (w0 < 0 || w0 > width) {
            targetWidth = width;
            targetHeight = MulDiv(src.height, width, src.width);
        } else {
            targetWidth = w0;
            targetHeight = height;
        }
    } else {
        // Without keepAspect, a zero side means the source's own size.
        targetWidth = width ? width : src.width;
        targetHeight = height ? height : src.height;
    }
    // Emptied until the pixels are done, so a refused size or failed allocation leaves no stale
    // picture.
    dst.width = 0;
    dst.height = 0;
    if (targetWidth <= 0 || targetHeight <= 0 || src.width <= 0 || src.height <= 0) {
        dst.hasAlpha = 0;
        return true; // nothing to sample; an empty picture
    }
    if (!ImageSizeAllowed(targetWidth, targetHeight))
        return false;
    const bool withAlpha = src.hasAlpha && src.alpha;
    const size_t count = size_t(targetWidth) * size_t(targetHeight);
    if (!GrowPixelPlane(dst, count * 2) || (withAlpha && !GrowAlphaPlane(dst, count)))
        return false;

    // Rounded down, so the last lookup stays inside the source: 3 columns to 7 give a step of 109,
    // and column 6 reads 654 >> 8 = 2.
    const uint32_t stepX = uint32_t(src.width) * 256u / uint32_t(targetWidth);
    const uint32_t stepY = uint32_t(src.height) * 256u / uint32_t(targetHeight);
    // The source column of every output column, made once: the rows then
    // only look it up. Screen-wide pictures need no heap for it.
    uint32_t onStack[2048];
    std::vector<uint32_t> onHeap;
    uint32_t* column = onStack;
    if (targetWidth > 2048) {
        onHeap.resize(static_cast<size_t>(targetWidth));
        column = onHeap.data();
    }
    for (uint32_t i = 0, x = 0; i < uint32_t(targetWidth); ++i, x += stepX)
        column[i] = x >> 8;
    uint16_t* out = dst.pixels;
    uint8_t* outAlpha = dst.alpha;
    uint32_t y = 0;
    // Matches no row, so the first output row is sampled and the copy below never reads ahead of
    // the plane.
    int previousRow = -1;
    for (int j = 0; j < targetHeight; ++j, y += stepY) {
        const int row = int(y >> 8);
        if (row == previousRow) {
            // Enlarging repeats source rows: the row just made is the same.
            std::memcpy(out, out - targetWidth, size_t(targetWidth) * 2);
            if (withAlpha)
                std::memcpy(outAlpha, outAlpha - targetWidth, size_t(targetWidth));
        } else {
            const uint16_t* in = src.pixels + size_t(row) * size_t(src.width);
            int i = 0;
            for (; i + 4 <= targetWidth; i += 4) {
                const uint16_t a = in[column[i]], b = in[column[i + 1]];
                const uint16_t c = in[column[i + 2]], d = in[column[i + 3]];
                out[i] = a;
                out[i + 1] = b;
                out[i + 2] = c;
                out[i + 3] = d;
            }
            // The one to three columns left when the width is no multiple of four.
            for (; i < targetWidth; ++i)
                out[i] = in[column[i]];
            if (withAlpha) {
                const uint8_t* inAlpha = src.alpha + size_t(row) * size_t(src.width);
                for (i = 0; i < targetWidth; ++i)
                    outAlpha[i] = inAlpha[column[i]];
            }
        }
        previousRow = row;
        out += targetWidth;
        if (withAlpha)
            outAlpha += targetWidth;
    }
    dst.hasAlpha = withAlpha ? 1 : 0;
    dst.width = targetWidth;
    dst.height = targetHeight;
    return true;
}

} // namespace kiv
