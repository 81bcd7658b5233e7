/*
 * Computes what a draw must leave in a 16-bit buffer, one pixel at a time. ReferenceDraw clips the
 * rectangle to picture and surface, picks a colour from the picture's alpha or from op, mixes it
 * through ReferenceBlend where needed, and stores it through ReferenceTarget::At, which turns
 * surface coordinates into a buffer address. At does no bounds check, so the clipping has to come
 * first.
 */
#pragma once

// The drawing rules written out plainly, pixel by pixel with multiplied
// addresses and the physical mapping of each rotation, to hold the fast
// paths against.
#include "render/Image.h"

#include <cstdint>
#include <vector>

namespace kiv::test {

// Spreads green into the upper half so that one multiplication mixes all three channels. The
// weight a runs from 0 (keeps d16) to 32 (gives s16); 0xFFFF over 0 at 16 gives 0x7BEF. A negative
// difference wraps, and the mask after the addition drops the stray bits.
inline uint16_t ReferenceBlend(uint16_t s16, uint16_t d16, uint32_t a)
{
    uint32_t s = (uint32_t(s16) | uint32_t(s16) << 16) & 0x07E0F81F;
    uint32_t d = (uint32_t(d16) | uint32_t(d16) << 16) & 0x07E0F81F;
    uint32_t t = ((s - d) * a) >> 5;
    uint32_t r = (d + t) & 0x07E0F81F;
    return uint16_t(r | r >> 16);
}

// Where a target is: a physical buffer of width x height pixels and the
// rotation that maps surface coordinates onto it.
struct ReferenceTarget {
    uint16_t* pixels;
    int width, height;
    int rotation;

    int SurfaceWidth() const { return rotation == 1 || rotation == 4 ? height : width; }
    int SurfaceHeight() const { return rotation == 1 || rotation == 4 ? width : height; }
    // In a 240x320 buffer, surface (0,0) is row 319, column 0 for rotation 1, and row 0, column
    // 239 for rotation 4. Other values count as unturned.
    uint16_t& At(int x, int y) const
    {
        if (rotation == 1)
            return pixels[(height - 1 - x) * width + y];
        if (rotation == 4)
            return pixels[x * width + (width - 1 - y)];
        return pixels[y * width + x];
    }
};

inline void ReferenceDraw(const ReferenceTarget& t, const Image& img, int dx, int dy, int w, int h, int sx, int sy,
    uint32_t op, uint32_t level, bool twice)
{
    if (sx < 0 || sy < 0)
        return;
    // When doubling, positions and sizes count 2x2 blocks, so a 240 wide surface has 120 columns.
    int limitW = twice ? t.SurfaceWidth() / 2 : t.SurfaceWidth();
    int limitH = twice ? t.SurfaceHeight() / 2 : t.SurfaceHeight();
    if (w == 0)
        w = img.width;
    if (h == 0)
        h = img.height;
    if (sx + w > img.width)
        w = img.width - sx;
    if (sy + h > img.height)
        h = img.height - sy;
    if (dx + w > limitW)
        w = limitW - dx;
    if (dy + h > limitH)
        h = limitH - dy;
    // Rows above the surface are cut by moving the source start down: dy = -3 with h = 10 leaves 7
    // rows from sy + 3.
    if (dy < 0) {
        sy -= dy;
        h += dy;
        dy = 0;
    }
    // Must precede the key read, whose index could lie outside the picture when nothing is left to
    // draw.
    if (h <= 0 || w <= 0)
        return;
    // The key comes from the first row left after clipping, but from column sx even if that column
    // is off the left edge, because skip only applies inside the loop.
    uint16_t key = img.pixels[sy * img.width + sx];
    int skip = dx < 0 ? -dx : 0;
    for (int j = 0; j < h; ++j) {
        for (int i = skip; i < w; ++i) {
            int x = dx + i, y = dy + j;
            uint16_t s = img.pixels[(sy + j) * img.width + sx + i];
            int bx = twice ? 2 * x : x, by = twice ? 2 * y : y;
            uint16_t d = t.At(bx, by);
            bool write = false;
            uint16_t value = 0;
            if (img.hasAlpha) {
                // A picture with alpha ignores op. Alpha 32 at level 16 becomes 16, an even mix.
                uint32_t a = (img.alpha[(sy + j) * img.width + sx + i] * level) >> 5;
                if (a == 32) {
                    write = true;
                    value = s;
                } else if (a != 0) {
                    write = true;
                    value = ReferenceBlend(s, d, a);
                }
            } else if (op == 0x00CC0020) {
                write = true;
                value = s;
            } else if (op == 1001) {
                write = true;
                value = ReferenceBlend(s, d, level);
            } else if (op == 1002 && s != key) {
                write = true;
                value = level == 32 ? s : ReferenceBlend(s, d, level);
            }
            if (!write)
                continue;
            t.At(bx, by) = value;
            // The whole block gets the value mixed with its top left pixel; the other three old
            // pixels have no influence.
            if (twice) {
                t.At(bx + 1, by) = value;
                t.At(bx, by + 1) = value;
                t.At(bx + 1, by + 1) = value;
            }
        }
    }
}

} // namespace kiv::test
