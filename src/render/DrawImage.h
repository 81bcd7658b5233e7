#pragma once

#include "render/Image.h"
#include "render/Screen.h"

#include <cstdint>

namespace kiv {

// Rotation codes of the display driver; only the quarter turns rotate.
enum DisplayRotation : int32_t {
    Rotation0 = 0,
    Rotation90 = 1,
    Rotation180 = 2,
    Rotation270 = 4,
};

// Draws the source rectangle (sx, sy, w, h) of image onto the screen's back
// buffer with its top-left corner at surface point (dx, dy). w or h 0 mean
// the image's full width or height. The destination side is fully clipped;
// the source corner must lie inside the image (a negative one draws
// nothing). op is a BlitOp, level 0..32; an image with an opacity plane is
// drawn with each pixel's own opacity whatever op says. False only for a
// null screen or an image without pixels.
bool DrawImage(const Image& image, Screen* screen, int dx, int dy, int w, int h, int sx, int sy, uint32_t op,
    uint8_t level, int rotation);

// The same with every source pixel as a 2 x 2 block; dx, dy and the clip
// limits are in half-resolution units.
bool DrawImage2x(const Image& image, Screen* screen, int dx, int dy, int w, int h, int sx, int sy, uint32_t op,
    uint8_t level, int rotation);

// Draws src into dst (no rotation) with the same clipping and codes. dst's
// opacity plane is neither read nor changed; screen only has to be there.
bool DrawImageInto(Image& dst, Screen* screen, const Image& src, int dx, int dy, int w, int h, int sx, int sy,
    uint32_t op, uint8_t level);

} // namespace kiv
