#include "render/ImageOps.h"

#include "render/MulDiv.h"

#include <cstring>

namespace kiv {

bool ScaleImage(Image& dst, const Image& src, int width, int height, bool keepAspect)
{
    if (!src.pixels || &dst == &src)
        return false;
    int targetWidth, targetHeight;
    if (keepAspect) {
        int w0 = MulDiv(src.width, height, src.height);
        if (w0 < 0 || w0 > width) {
            targetWidth = width;
            targetHeight = MulDiv(src.height, width, src.width);
        } else {
            targetWidth = w0;
            targetHeight = height;
        }
    } else {
        targetWidth = width ? width : src.width;
        targetHeight = height ? height : src.height;
    }
    dst.width = 0;
    dst.height = 0;
    if (targetWidth <= 0 || targetHeight <= 0 || src.width <= 0 || src.height <= 0) {
        dst.hasAlpha = 0;
        return true;  // nothing to sample; an empty picture
    }
    if (!ImageSizeAllowed(targetWidth, targetHeight))
        return false;
    const bool withAlpha = src.hasAlpha && src.alpha;
    const size_t count = size_t(targetWidth) * size_t(targetHeight);
    if (!GrowPixelPlane(dst, count * 2) || (withAlpha && !GrowAlphaPlane(dst, count)))
        return false;

    const uint32_t stepX = uint32_t(src.width) * 256u / uint32_t(targetWidth);
    const uint32_t stepY = uint32_t(src.height) * 256u / uint32_t(targetHeight);
    uint16_t* out = dst.pixels;
    uint8_t* outAlpha = dst.alpha;
    uint32_t y = 0;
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
            uint32_t x = 0;
            for (int i = 0; i < targetWidth; ++i, x += stepX)
                out[i] = in[x >> 8];
            if (withAlpha) {
                const uint8_t* inAlpha = src.alpha + size_t(row) * size_t(src.width);
                x = 0;
                for (int i = 0; i < targetWidth; ++i, x += stepX)
                    outAlpha[i] = inAlpha[x >> 8];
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

}  // namespace kiv
