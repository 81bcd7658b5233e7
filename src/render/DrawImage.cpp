/*
 * Copies, blends or colour-keys 16-bit pictures onto a screen's back buffer or another image, at
 * single or double size. The target is first described as a Surface, an origin with two byte
 * steps, so that a rotation is only a different choice of steps. Clip then cuts the request down
 * to a Span inside both picture and surface; the pixel loops check no bounds themselves and depend
 * on it. Surfaces whose pixels adjoin in memory are drawn by whole rows, the others pixel by
 * pixel, and doubled drawing writes 2 x 2 blocks.
 */
#include "render/DrawImage.h"

#include "render/Blend.h"
#include "render/BlitKernels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace kiv {

namespace {

// Where drawing lands: surface pixel (x, y) is at origin + x * stepX + y * stepY.
struct Surface {
    uint8_t* origin;
    ptrdiff_t stepX;
    ptrdiff_t stepY;
    int32_t width;
    int32_t height;
};

// A rectangle that has passed Clip, so w and h are above zero. In doubled drawing dx, dy, w and h
// count 2 x 2 blocks on the surface.
struct Span {
    int dx, dy, w, h, sx, sy;
    uint16_t key;
};

// At Rotation90 a step right moves back one back-buffer line and a step down moves one pixel along
// it; Rotation270 has both signs reversed. Width and height swap, so a 240 x 320 screen is drawn
// on as 320 x 240. Other rotation values count as unturned.
Surface ScreenSurface(const Screen& screen, int rotation)
{
    auto* base = reinterpret_cast<uint8_t*>(screen.backBuffer);
    if (rotation == Rotation90)
        return { screen.origin90, -ptrdiff_t(screen.yStep), screen.xStep, screen.height, screen.width };
    if (rotation == Rotation270)
        return { screen.origin270, screen.yStep, -ptrdiff_t(screen.xStep), screen.height, screen.width };
    return { base, screen.xStep, screen.yStep, screen.width, screen.height };
}

// The clip order matters for the key: it is read after the top clip and
// before the left one, so a picture pushed off the left edge keeps the key
// of its own corner.
bool Clip(const Image& image, int limitW, int limitH, int dx, int dy, int w, int h, int sx, int sy, Span& span)
{
    if (sx < 0 || sy < 0)
        return false; // the source corner is the caller's to keep inside
    // Zero asks for the full side of the picture; the tests below then trim what the source corner
    // leaves, so a width of 100 with sx 30 becomes 70.
    if (w == 0)
        w = image.width;
    if (h == 0)
        h = image.height;
    if (sx + w > image.width)
        w = image.width - sx;
    if (sy + h > image.height)
        h = image.height - sy;
    // A negative dx is not yet taken off: with dx -10, w 100 and a limit of 50, w becomes 60 here,
    // and the left clip later brings it to 50.
    if (dx + w > limitW)
        w = limitW - dx;
    if (dy + h > limitH)
        h = limitH - dy;
    // Rows above the surface are skipped in the source too: dy -3 moves sy down by 3 and shortens
    // h by 3.
    if (dy < 0) {
        sy -= dy;
        h += dy;
        dy = 0;
    }
    // Must stay ahead of the key: only with w and h above zero is (sx, sy) sure to lie inside the
    // picture.
    if (h <= 0 || w <= 0)
        return false;
    span.key = image.pixels[size_t(sy) * size_t(image.width) + size_t(sx)];
    if (dx < 0) {
        sx -= dx;
        w += dx;
        dx = 0;
        if (w <= 0)
            return false;
    }
    span.dx = dx;
    span.dy = dy;
    span.w = w;
    span.h = h;
    span.sx = sx;
    span.sy = sy;
    return true;
}

inline uint16_t& PixelAt(uint8_t* p)
{
    return *reinterpret_cast<uint16_t*>(p);
}

// Both are needed, since a plane can stay allocated after the flag has been cleared.
inline bool HasAlphaPlane(const Image& image)
{
    return image.hasAlpha && image.alpha;
}

// Unrotated rows: whole rows go to the row kernels.
void DrawRows(const Surface& surface, const Image& image, const Span& span, uint32_t op, uint32_t level)
{
    const BlitKernels& k = GetBlitKernels();
    const size_t offset = size_t(span.sy) * size_t(image.width) + size_t(span.sx);
    const uint16_t* src = image.pixels + offset;
    uint8_t* dst = surface.origin + span.dy * surface.stepY + span.dx * surface.stepX;
    const int n = span.w;
    auto rows = [&](auto&& row) {
        for (int j = 0; j < span.h; ++j) {
            row(reinterpret_cast<uint16_t*>(dst), src);
            src += image.width;
            dst += surface.stepY;
        }
    };
    // An alpha plane takes precedence over op, which is then ignored.
    if (HasAlphaPlane(image)) {
        if (level == 0)
            return;
        const uint8_t* alpha = image.alpha + offset;
        // The row helper moves only src and dst on, so the alpha pointer is advanced here.
        rows([&](uint16_t* d, const uint16_t* s) {
            k.alphaRow(d, s, alpha, n, level);
            alpha += image.width;
        });
    } else if (op == BlitCopy || (op == BlitBlend && level == 32)) {
        // Level 32 is full strength, so such a blend is a plain copy. With memmove a row may
        // overlap its own source, as when an image is drawn into itself.
        rows([&](uint16_t* d, const uint16_t* s) { std::memmove(d, s, size_t(n) * 2); });
    } else if (op == BlitBlend) {
        if (level != 0)
            rows([&](uint16_t* d, const uint16_t* s) { k.blendRow(d, s, n, level); });
    } else if (op == BlitKeyed) {
        if (level == 32)
            rows([&](uint16_t* d, const uint16_t* s) { k.keyedCopyRow(d, s, n, span.key); });
        else if (level != 0)
            rows([&](uint16_t* d, const uint16_t* s) { k.keyedBlendRow(d, s, n, span.key, level); });
    }
}

// Rotated surfaces: the destination walks by stepX, one pixel at a time,
// with one loop per drawing code. A turned destination row is a column of
// the back buffer, so the picture goes in strips of a few columns: the
// back-buffer lines they touch stay in the cache from one row to the next.
template <typename PixelOp>
void StridedRows(const Surface& surface, const Image& image, const Span& span, PixelOp pixel)
{
    // A span 40 wide is drawn as columns 0 to 15, 16 to 31 and 32 to 39, each strip over the full
    // height.
    constexpr int kStrip = 16;
    const size_t offset = size_t(span.sy) * size_t(image.width) + size_t(span.sx);
    for (int strip = 0; strip < span.w; strip += kStrip) {
        const int end = std::min(span.w, strip + kStrip);
        const uint16_t* src = image.pixels + offset;
        const uint8_t* alpha = HasAlphaPlane(image) ? image.alpha + offset : nullptr;
        // Only the destination starts at the strip; src and alpha stay at the span's left edge
        // because i counts from there.
        uint8_t* dst = surface.origin + span.dy * surface.stepY + (span.dx + strip) * surface.stepX;
        for (int j = 0; j < span.h; ++j) {
            uint8_t* d = dst;
            for (int i = strip; i < end; ++i) {
                pixel(PixelAt(d), src, alpha, i);
                d += surface.stepX;
            }
            src += image.width;
            if (alpha)
                alpha += image.width;
            dst += surface.stepY;
        }
    }
}

void DrawStrided(const Surface& surface, const Image& image, const Span& span, uint32_t op, uint32_t level)
{
    const uint16_t key = span.key;
    if (HasAlphaPlane(image)) {
        StridedRows(surface, image, span, [level](uint16_t& d, const uint16_t* s, const uint8_t* a, int i) {
            // Alpha and level are multiplied on a scale of 32: 32 and 32 give 32, a plain copy; 16
            // and 16 give 8; 1 and 16 give 0, which leaves the pixel alone.
            uint32_t l = (a[i] * level) >> 5;
            if (l == 32)
                d = s[i];
            else if (l != 0)
                d = Blend565(s[i], d, l);
        });
    } else if (op == BlitCopy) {
        StridedRows(surface, image, span, [](uint16_t& d, const uint16_t* s, const uint8_t*, int i) { d = s[i]; });
    } else if (op == BlitBlend) {
        StridedRows(surface, image, span,
            [level](uint16_t& d, const uint16_t* s, const uint8_t*, int i) { d = Blend565(s[i], d, level); });
    } else if (op == BlitKeyed && level == 32) {
        StridedRows(surface, image, span, [key](uint16_t& d, const uint16_t* s, const uint8_t*, int i) {
            if (s[i] != key)
                d = s[i];
        });
    } else if (op == BlitKeyed) {
        StridedRows(surface, image, span, [key, level](uint16_t& d, const uint16_t* s, const uint8_t*, int i) {
            if (s[i] != key)
                d = Blend565(s[i], d, level);
        });
    }
}

void DrawOnSurface(const Surface& surface, const Image& image, int dx, int dy, int w, int h, int sx, int sy,
    uint32_t op, uint32_t level)
{
    Span span;
    if (!Clip(image, surface.width, surface.height, dx, dy, w, h, sx, sy, span))
        return;
    // A step of 2 bytes means neighbouring pixels adjoin, as the row kernels need. The test is on
    // the step, not the rotation, so an unturned screen with another xStep is also drawn pixel by
    // pixel.
    if (surface.stepX == 2)
        DrawRows(surface, image, span, op, level);
    else
        DrawStrided(surface, image, span, op, level);
}

// Writes one value to the 2 x 2 block whose top-left pixel is d.
struct Block {
    ptrdiff_t stepX, stepY;
    void Put(uint8_t* d, uint16_t v) const
    {
        PixelAt(d) = v;
        PixelAt(d + stepX) = v;
        PixelAt(d + stepY) = v;
        PixelAt(d + stepX + stepY) = v;
    }
};

// The same on an unturned surface, where each half of the block is one
// 32-bit word.
struct PairBlock {
    ptrdiff_t stepX, stepY;
    void Put(uint8_t* d, uint16_t v) const
    {
        // Repeats the value in both halves: 0x1234 becomes 0x12341234, the same two pixels in
        // either byte order. Writing it with memcpy asks for no 4-byte alignment of d.
        const uint32_t pair = uint32_t(v) * 0x10001u;
        std::memcpy(d, &pair, 4);
        std::memcpy(d + stepY, &pair, 4);
    }
};

template <typename BlockType, typename PixelOp>
void BlockRowsOf(const Surface& surface, const Image& image, const Span& span, PixelOp pixel)
{
    const size_t offset = size_t(span.sy) * size_t(image.width) + size_t(span.sx);
    const uint16_t* src = image.pixels + offset;
    const uint8_t* alpha = HasAlphaPlane(image) ? image.alpha + offset : nullptr;
    const BlockType block { surface.stepX, surface.stepY };
    const ptrdiff_t blockX = 2 * surface.stepX;
    // Span positions are in blocks, so dx 10 starts at surface pixel 20.
    uint8_t* dst = surface.origin + 2 * span.dy * surface.stepY + 2 * span.dx * surface.stepX;
    for (int j = 0; j < span.h; ++j) {
        uint8_t* d = dst;
        for (int i = 0; i < span.w; ++i) {
            pixel(block, d, src, alpha, i);
            d += blockX;
        }
        src += image.width;
        if (alpha)
            alpha += image.width;
        dst += 2 * surface.stepY;
    }
}

template <typename PixelOp> void BlockRows(const Surface& surface, const Image& image, const Span& span, PixelOp pixel)
{
    if (surface.stepX == 2)
        BlockRowsOf<PairBlock>(surface, image, span, pixel);
    else
        BlockRowsOf<Block>(surface, image, span, pixel);
}

// Blending reads the background from a block's top-left pixel only and writes the one result to
// all four pixels.
void DrawBlocks(const Surface& surface, const Image& image, const Span& span, uint32_t op, uint32_t level)
{
    const uint16_t key = span.key;
    if (HasAlphaPlane(image)) {
        BlockRows(surface, image, span, [level](const auto& b, uint8_t* d, const uint16_t* s, const uint8_t* a, int i) {
            uint32_t l = (a[i] * level) >> 5;
            if (l == 32)
                b.Put(d, s[i]);
            else if (l != 0)
                b.Put(d, Blend565(s[i], PixelAt(d), l));
        });
    } else if (op == BlitCopy) {
        BlockRows(surface, image, span,
            [](const auto& b, uint8_t* d, const uint16_t* s, const uint8_t*, int i) { b.Put(d, s[i]); });
    } else if (op == BlitBlend) {
        BlockRows(surface, image, span, [level](const auto& b, uint8_t* d, const uint16_t* s, const uint8_t*, int i) {
            b.Put(d, Blend565(s[i], PixelAt(d), level));
        });
    } else if (op == BlitKeyed && level == 32) {
        BlockRows(surface, image, span, [key](const auto& b, uint8_t* d, const uint16_t* s, const uint8_t*, int i) {
            if (s[i] != key)
                b.Put(d, s[i]);
        });
    } else if (op == BlitKeyed) {
        BlockRows(
            surface, image, span, [key, level](const auto& b, uint8_t* d, const uint16_t* s, const uint8_t*, int i) {
                if (s[i] != key)
                    b.Put(d, Blend565(s[i], PixelAt(d), level));
            });
    }
}

} // namespace

bool DrawImage(const Image& image, Screen* screen, int dx, int dy, int w, int h, int sx, int sy, uint32_t op,
    uint8_t level, int rotation)
{
    if (!screen || !image.pixels)
        return false;
    // A screen without a back buffer is no error: nothing is drawn and the call succeeds, as it
    // does when clipping leaves nothing.
    if (!screen->backBuffer)
        return true;
    DrawOnSurface(ScreenSurface(*screen, rotation), image, dx, dy, w, h, sx, sy, op, level);
    return true;
}

bool DrawImage2x(const Image& image, Screen* screen, int dx, int dy, int w, int h, int sx, int sy, uint32_t op,
    uint8_t level, int rotation)
{
    if (!screen || !image.pixels)
        return false;
    if (!screen->backBuffer)
        return true;
    const Surface surface = ScreenSurface(*screen, rotation);
    Span span;
    // The limits are halved because the span counts blocks. A surface 321 wide takes 160 of them,
    // so its last column is never touched.
    if (Clip(image, surface.width / 2, surface.height / 2, dx, dy, w, h, sx, sy, span))
        DrawBlocks(surface, image, span, op, level);
    return true;
}

bool DrawImageInto(Image& dst, Screen* screen, const Image& src, int dx, int dy, int w, int h, int sx, int sy,
    uint32_t op, uint8_t level)
{
    // The screen is only required to exist; nothing is drawn on it.
    if (!screen || !dst.pixels || !src.pixels)
        return false;
    // Image rows are packed without padding, so the step down is twice the width in bytes. Only
    // colours are written; the alpha plane and flag of dst stay as they were.
    const Surface surface { reinterpret_cast<uint8_t*>(dst.pixels), 2, 2 * ptrdiff_t(dst.width), dst.width,
        dst.height };
    DrawOnSurface(surface, src, dx, dy, w, h, sx, sy, op, level);
    return true;
}

} // namespace kiv
