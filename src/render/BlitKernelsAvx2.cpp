#include "render/BlitKernels.h"

#include "render/Blend.h"

// Sixteen pixels per step with AVX2. The functions carry the target
// attribute themselves (the file is not built with -mavx2), so nothing
// AVX2 leaks into code that runs before the CPU check.
#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#define KIV_AVX2 __attribute__((target("avx2")))

namespace kiv {

namespace {

// Sixteen pixels are spread into two vectors of eight 32-bit lanes by
// interleaving each 16-bit pixel with itself (P | P << 16 in one step):
// "low" holds pixels 0-3 and 8-11, "high" 4-7 and 12-15, the order in which
// packing the results back to 16 bits restores them.
KIV_AVX2 inline __m256i Mask()
{
    return _mm256_set1_epi32(int(kSpreadMask));
}

KIV_AVX2 inline __m256i SpreadLow(__m256i p)
{
    return _mm256_and_si256(_mm256_unpacklo_epi16(p, p), Mask());
}

KIV_AVX2 inline __m256i SpreadHigh(__m256i p)
{
    return _mm256_and_si256(_mm256_unpackhi_epi16(p, p), Mask());
}

KIV_AVX2 inline __m256i BlendLanes(__m256i s, __m256i d, __m256i a)
{
    __m256i t = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(s, d), a), 5);
    return _mm256_and_si256(_mm256_add_epi32(d, t), Mask());
}

KIV_AVX2 inline __m256i FoldLanes(__m256i low, __m256i high)
{
    const __m256i ffff = _mm256_set1_epi32(0xFFFF);
    low = _mm256_and_si256(_mm256_or_si256(low, _mm256_srli_epi32(low, 16)), ffff);
    high = _mm256_and_si256(_mm256_or_si256(high, _mm256_srli_epi32(high, 16)), ffff);
    return _mm256_packus_epi32(low, high);
}

// Sixteen pixels of src over dst, at the levels of the low and high lanes.
KIV_AVX2 inline __m256i Blend16(__m256i src, __m256i dst, __m256i levelLow, __m256i levelHigh)
{
    return FoldLanes(
        BlendLanes(SpreadLow(src), SpreadLow(dst), levelLow), BlendLanes(SpreadHigh(src), SpreadHigh(dst), levelHigh));
}

KIV_AVX2 inline __m256i Load(const uint16_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

KIV_AVX2 inline void Store(uint16_t* p, __m256i v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

KIV_AVX2 void BlendRow(uint16_t* dst, const uint16_t* src, int n, uint32_t level)
{
    __m256i a = _mm256_set1_epi32(int(level));
    int i = 0;
    for (; i + 16 <= n; i += 16)
        Store(dst + i, Blend16(Load(src + i), Load(dst + i), a, a));
    for (; i < n; ++i)
        dst[i] = Fold565(BlendSpread(Spread565(src[i]), Spread565(dst[i]), level));
}

KIV_AVX2 void KeyedCopyRow(uint16_t* dst, const uint16_t* src, int n, uint16_t key)
{
    __m256i k = _mm256_set1_epi16(short(key));
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        __m256i s = Load(src + i);
        Store(dst + i, _mm256_blendv_epi8(s, Load(dst + i), _mm256_cmpeq_epi16(s, k)));
    }
    for (; i < n; ++i) {
        if (src[i] != key)
            dst[i] = src[i];
    }
}

KIV_AVX2 void KeyedBlendRow(uint16_t* dst, const uint16_t* src, int n, uint16_t key, uint32_t level)
{
    __m256i k = _mm256_set1_epi16(short(key));
    __m256i a = _mm256_set1_epi32(int(level));
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        __m256i s = Load(src + i);
        __m256i d = Load(dst + i);
        Store(dst + i, _mm256_blendv_epi8(Blend16(s, d, a, a), d, _mm256_cmpeq_epi16(s, k)));
    }
    for (; i < n; ++i) {
        if (src[i] != key)
            dst[i] = Fold565(BlendSpread(Spread565(src[i]), Spread565(dst[i]), level));
    }
}

KIV_AVX2 void AlphaRow(uint16_t* dst, const uint16_t* src, const uint8_t* alpha, int n, uint32_t level)
{
    __m256i l = _mm256_set1_epi16(short(level));
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        // alpha * level fits 16 bits (255 * 255), so the levels are made on
        // 16-bit lanes and widened in the order the pixels are spread.
        __m256i a16 = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha + i)));
        a16 = _mm256_srli_epi16(_mm256_mullo_epi16(a16, l), 5);
        const __m256i zero = _mm256_setzero_si256();
        Store(dst + i,
            Blend16(Load(src + i), Load(dst + i), _mm256_unpacklo_epi16(a16, zero), _mm256_unpackhi_epi16(a16, zero)));
    }
    for (; i < n; ++i) {
        uint32_t a = (alpha[i] * level) >> 5;
        if (a == 0)
            continue;
        dst[i] = a == 32 ? src[i] : Fold565(BlendSpread(Spread565(src[i]), Spread565(dst[i]), a));
    }
}

KIV_AVX2 void FillBlendRow(uint16_t* dst, int n, uint16_t colour, uint32_t level)
{
    __m256i a = _mm256_set1_epi32(int(level));
    __m256i s = _mm256_set1_epi32(int(Spread565(colour)));
    uint32_t spread = Spread565(colour);
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        __m256i d = Load(dst + i);
        Store(dst + i, FoldLanes(BlendLanes(s, SpreadLow(d), a), BlendLanes(s, SpreadHigh(d), a)));
    }
    for (; i < n; ++i)
        dst[i] = Fold565(BlendSpread(spread, Spread565(dst[i]), level));
}

const BlitKernels avx2 { "avx2", BlendRow, KeyedCopyRow, KeyedBlendRow, AlphaRow, FillBlendRow };

} // namespace

const BlitKernels* Avx2BlitKernels()
{
    __builtin_cpu_init(); // harmless when already done; needed if called before main
    return __builtin_cpu_supports("avx2") ? &avx2 : nullptr;
}

} // namespace kiv

#else

namespace kiv {

const BlitKernels* Avx2BlitKernels()
{
    return nullptr;
}

} // namespace kiv

#endif
