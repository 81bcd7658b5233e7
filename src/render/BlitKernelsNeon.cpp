/*
 * Blends rows by loading eight pixels, widening each half to four 32-bit lanes, doing the
 * arithmetic there and narrowing back to eight. The last n % 8 pixels go through the scalar
 * formulas of Blend.h, so no load or store reaches past the end of a row. NeonBlitKernels hands
 * out the table, or null where NEON is not built in or the kernel does not report it.
 */
#include "render/BlitKernels.h"

#include "render/Blend.h"

// Eight pixels per step with NEON, for the phones (AArch64 and ARMv7 with
// NEON). Same arithmetic as the scalar loops, lane by lane.
//
// AArch64 always has NEON. A 32-bit ARM distribution may build for a
// baseline without it (Debian's armhf does), although nearly every ARMv7
// phone has it: there this file alone is compiled for NEON and the table is
// offered only when the kernel reports NEON for this CPU.
#if defined(__ARM_NEON)
#define KIV_NEON_ALWAYS 1
#elif defined(__arm__) && defined(__ARM_FP) && defined(__GNUC__) && !defined(__clang__)
#pragma GCC target("fpu=neon")
#define KIV_NEON_CHECKED 1
#endif

#if defined(KIV_NEON_ALWAYS) || defined(KIV_NEON_CHECKED)

#include <arm_neon.h>

#if defined(KIV_NEON_CHECKED)
#include <sys/auxv.h>
#endif

namespace kiv {

namespace {

inline uint32x4_t SpreadLanes(uint16x4_t four)
{
    // Widening leaves the upper half of each lane zero, so the shifted copy lands there cleanly;
    // the mask then keeps green from the upper copy and red and blue from the lower.
    uint32x4_t p = vmovl_u16(four);
    return vandq_u32(vorrq_u32(p, vshlq_n_u32(p, 16)), vdupq_n_u32(kSpreadMask));
}

inline uint32x4_t BlendLanes(uint32x4_t s, uint32x4_t d, uint32x4_t a)
{
    // The difference may wrap below zero, so the shift must stay unsigned. Blue 0 over blue 1 at
    // level 16: 0 - 1 is FFFFFFFF, times 16 is FFFFFFF0, shifted 07FFFFFF, plus 1 is 08000000, and
    // the mask leaves 0.
    uint32x4_t t = vshrq_n_u32(vmulq_u32(vsubq_u32(s, d), a), 5);
    return vandq_u32(vaddq_u32(d, t), vdupq_n_u32(kSpreadMask));
}

inline uint16x4_t FoldLanes(uint32x4_t r)
{
    // Narrowing keeps the low 16 bits of each lane, as the cast in Fold565 does.
    return vmovn_u32(vorrq_u32(r, vshrq_n_u32(r, 16)));
}

inline uint16x8_t Blend8(uint16x8_t s, uint16x8_t d, uint32x4_t al, uint32x4_t ah)
{
    uint16x4_t low = FoldLanes(BlendLanes(SpreadLanes(vget_low_u16(s)), SpreadLanes(vget_low_u16(d)), al));
    uint16x4_t high = FoldLanes(BlendLanes(SpreadLanes(vget_high_u16(s)), SpreadLanes(vget_high_u16(d)), ah));
    return vcombine_u16(low, high);
}

void BlendRow(uint16_t* dst, const uint16_t* src, int n, uint32_t level)
{
    uint32x4_t a = vdupq_n_u32(level);
    int i = 0;
    for (; i + 8 <= n; i += 8)
        vst1q_u16(dst + i, Blend8(vld1q_u16(src + i), vld1q_u16(dst + i), a, a));
    for (; i < n; ++i)
        dst[i] = Fold565(BlendSpread(Spread565(src[i]), Spread565(dst[i]), level));
}

void KeyedCopyRow(uint16_t* dst, const uint16_t* src, int n, uint16_t key)
{
    uint16x8_t k = vdupq_n_u16(key);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        uint16x8_t s = vld1q_u16(src + i);
        // A pixel equal to the key compares as all ones, which selects the old dst pixel; the
        // others take src.
        vst1q_u16(dst + i, vbslq_u16(vceqq_u16(s, k), vld1q_u16(dst + i), s));
    }
    for (; i < n; ++i) {
        if (src[i] != key)
            dst[i] = src[i];
    }
}

void KeyedBlendRow(uint16_t* dst, const uint16_t* src, int n, uint16_t key, uint32_t level)
{
    uint16x8_t k = vdupq_n_u16(key);
    uint32x4_t a = vdupq_n_u32(level);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        uint16x8_t s = vld1q_u16(src + i);
        uint16x8_t d = vld1q_u16(dst + i);
        // Key pixels are blended too, but the select throws their result away and writes dst back.
        vst1q_u16(dst + i, vbslq_u16(vceqq_u16(s, k), d, Blend8(s, d, a, a)));
    }
    for (; i < n; ++i) {
        if (src[i] != key)
            dst[i] = Fold565(BlendSpread(Spread565(src[i]), Spread565(dst[i]), level));
    }
}

void AlphaRow(uint16_t* dst, const uint16_t* src, const uint8_t* alpha, int n, uint32_t level)
{
    uint32x4_t l = vdupq_n_u32(level);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        uint16x8_t a16 = vmovl_u8(vld1_u8(alpha + i));
        // No test for 0 or 32 is needed. At 0 the blend returns dst; at 32 the product loses its
        // top five bits, but the mask lies within the low 27, so src comes out exact.
        uint32x4_t al = vshrq_n_u32(vmulq_u32(vmovl_u16(vget_low_u16(a16)), l), 5);
        uint32x4_t ah = vshrq_n_u32(vmulq_u32(vmovl_u16(vget_high_u16(a16)), l), 5);
        vst1q_u16(dst + i, Blend8(vld1q_u16(src + i), vld1q_u16(dst + i), al, ah));
    }
    for (; i < n; ++i) {
        uint32_t a = (alpha[i] * level) >> 5;
        if (a == 0)
            continue;
        dst[i] = a == 32 ? src[i] : Fold565(BlendSpread(Spread565(src[i]), Spread565(dst[i]), a));
    }
}

void FillBlendRow(uint16_t* dst, int n, uint16_t colour, uint32_t level)
{
    uint32x4_t a = vdupq_n_u32(level);
    // The colour is the same in every lane, so one spread vector serves both halves of each step.
    uint32x4_t s = vdupq_n_u32(Spread565(colour));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        uint16x8_t d = vld1q_u16(dst + i);
        uint16x4_t low = FoldLanes(BlendLanes(s, SpreadLanes(vget_low_u16(d)), a));
        uint16x4_t high = FoldLanes(BlendLanes(s, SpreadLanes(vget_high_u16(d)), a));
        vst1q_u16(dst + i, vcombine_u16(low, high));
    }
    for (; i < n; ++i)
        dst[i] = Fold565(BlendSpread(Spread565(colour), Spread565(dst[i]), level));
}

const BlitKernels neon { "neon", BlendRow, KeyedCopyRow, KeyedBlendRow, AlphaRow, FillBlendRow };

} // namespace

const BlitKernels* NeonBlitKernels()
{
#if defined(KIV_NEON_CHECKED)
    // The NEON bit of the 32-bit ARM hardware capabilities (HWCAP_NEON).
    constexpr unsigned long kHwcapNeon = 1ul << 12;
    // Asked once, since the answer cannot change during the run.
    static const bool supported = (getauxval(AT_HWCAP) & kHwcapNeon) != 0;
    if (!supported)
        return nullptr;
#endif
    return &neon;
}

} // namespace kiv

#else

namespace kiv {

const BlitKernels* NeonBlitKernels()
{
    return nullptr;
}

} // namespace kiv

#endif
