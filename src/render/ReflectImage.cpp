/*
 * Makes a mirror picture by copying the source's bottom rows into dst in reverse order, with one
 * constant opacity for the whole strip.
 */
#include "render/ImageOps.h"

#include <cstring>

namespace kiv {

bool ReflectImage(Image& dst, const Image& src, int rows)
{
    if (!src.pixels || &dst == &src)
        return false;
    // Zero asks for a third of the height: 90 source rows give 30.
    if (rows == 0)
        rows = src.height / 3;
    if (rows > src.height)
        rows = src.height; // more rows than the source has would read before it
    if (rows < 0)
        rows = 0;
    const size_t count = size_t(src.width) * size_t(rows);
    // Emptied first, so a failed allocation leaves a 0 x 0 picture.
    dst.width = 0;
    dst.height = 0;
    if (!GrowPixelPlane(dst, count * 2) || !GrowAlphaPlane(dst, count))
        return false;
    for (int k = 0; k < rows; ++k) {
        const uint16_t* from = src.pixels + size_t(src.height - 1 - k) * size_t(src.width);
        std::memcpy(dst.pixels + size_t(k) * size_t(src.width), from, size_t(src.width) * 2);
    }
    std::memset(dst.alpha, 20, count);
    dst.width = src.width;
    dst.height = rows;
    dst.hasAlpha = 1;
    return true;
}

} // namespace kiv
