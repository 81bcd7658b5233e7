/*
 * Holds the plain one-pixel-at-a-time row loops and decides which table of row functions the
 * drawing code gets. GetBlitKernels runs Choose on its first call and keeps the answer for the
 * rest of the run. Choose prefers the AVX2 table, then the NEON one, and falls back to the
 * portable table, which needs no CPU check and is never null.
 */
#include "render/BlitKernels.h"

#include "render/Blend.h"

#include <cstring>

namespace kiv {

namespace {

void BlendRow(uint16_t* dst, const uint16_t* src, int n, uint32_t level)
{
    for (int i = 0; i < n; ++i)
        dst[i] = Fold565(BlendSpread(Spread565(src[i]), Spread565(dst[i]), level));
}

void KeyedCopyRow(uint16_t* dst, const uint16_t* src, int n, uint16_t key)
{
    for (int i = 0; i < n; ++i) {
        uint16_t s = src[i];
        if (s != key)
            dst[i] = s;
    }
}

void KeyedBlendRow(uint16_t* dst, const uint16_t* src, int n, uint16_t key, uint32_t level)
{
    for (int i = 0; i < n; ++i) {
        uint16_t s = src[i];
        if (s != key)
            dst[i] = Fold565(BlendSpread(Spread565(s), Spread565(dst[i]), level));
    }
}

void AlphaRow(uint16_t* dst, const uint16_t* src, const uint8_t* alpha, int n, uint32_t level)
{
    for (int i = 0; i < n; ++i) {
        // An alpha of 32 at level 16 gives 16; a product below 32 gives 0, and the pixel stays as
        // it is.
        uint32_t a = (alpha[i] * level) >> 5;
        if (a == 0)
            continue;
        if (a == 32)
            dst[i] = src[i];
        else
            dst[i] = Fold565(BlendSpread(Spread565(src[i]), Spread565(dst[i]), a));
    }
}

void FillBlendRow(uint16_t* dst, int n, uint16_t colour, uint32_t level)
{
    uint32_t s = Spread565(colour);
    for (int i = 0; i < n; ++i)
        dst[i] = Fold565(BlendSpread(s, Spread565(dst[i]), level));
}

const BlitKernels portable { "portable", BlendRow, KeyedCopyRow, KeyedBlendRow, AlphaRow, FillBlendRow };

const BlitKernels& Choose()
{
    if (const BlitKernels* k = Avx2BlitKernels())
        return *k;
    if (const BlitKernels* k = NeonBlitKernels())
        return *k;
    return portable;
}

} // namespace

const BlitKernels* PortableBlitKernels()
{
    return &portable;
}

const BlitKernels& GetBlitKernels()
{
    // A reference suffices, because the tables are constants that outlive every caller.
    static const BlitKernels& chosen = Choose();
    return chosen;
}

} // namespace kiv
