/*
 * Copies the back buffer into an image as one block, which works because its rows are packed at
 * two bytes a pixel; false without a usable screen or pixel plane.
 */
#include "render/ImageOps.h"

#include <cstring>

namespace kiv {

bool SnapshotScreen(Image& image, Screen* screen)
{
    if (!screen || !screen->backBuffer || screen->width <= 0 || screen->height <= 0)
        return false;
    const size_t bytes = size_t(screen->width) * size_t(screen->height) * 2;
    if (!GrowPixelPlane(image, bytes))
        return false;
    std::memcpy(image.pixels, screen->backBuffer, bytes);
    image.width = screen->width;
    image.height = screen->height;
    return true;
}

} // namespace kiv
