/*
 * Copies a whole image, or a rectangle cut to fit it, into another image, packing the rows without
 * gaps and taking the alpha plane along when the source uses one.
 */
#include "render/ImageOps.h"

#include <algorithm>
#include <cstring>

namespace kiv {

// All four numbers zero mean the whole source. Otherwise a zero w or h gives an empty image, not
// the rest of the row or column.
bool CopyImage(Image& dst, const Image& src, int w, int h, int x, int y)
{
    if (!src.pixels || &dst == &src)
        return false;
    const bool withAlpha = src.hasAlpha && src.alpha;
    int width = src.width;
    int height = src.height;
    if (w || h || x || y) {
        // A rectangle reaching past the source would read the next row or
        // past the plane, so it is cut to what (x, y) leaves.
        if (x < 0 || y < 0)
            return false;
        // With a source 100 wide, x 90 and w 20 leave a width of 10.
        width = std::min({ src.width, w, src.width - x });
        height = std::min({ src.height, h, src.height - y });
        if (width <= 0 || height <= 0) {
            dst.width = dst.height = 0;
            dst.hasAlpha = 0;
            return true;
        }
    }
    const size_t count = size_t(width) * size_t(height);
    if (!GrowPixelPlane(dst, count * 2) || (withAlpha && !GrowAlphaPlane(dst, count)))
        return false;
    const size_t origin = size_t(y) * size_t(src.width) + size_t(x);
    for (int r = 0; r < height; ++r) {
        const size_t from = origin + size_t(r) * size_t(src.width);
        std::memcpy(dst.pixels + size_t(r) * size_t(width), src.pixels + from, size_t(width) * 2);
        if (withAlpha)
            std::memcpy(dst.alpha + size_t(r) * size_t(width), src.alpha + from, size_t(width));
    }
    dst.width = width;
    dst.height = height;
    dst.hasAlpha = withAlpha ? 1 : 0;
    return true;
}

} // namespace kiv
