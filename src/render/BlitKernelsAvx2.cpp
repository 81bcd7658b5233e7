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

KIV_AVX2 inline __m256i SpreadLanes(__m128i eight)
{
    __m256i p = _mm256_cvtepu16_epi32(eight);
    return _mm256_and_si256(_mm256_or_si256(p, _mm256_slli_epi32(p, 16)), _mm256_set1_epi32(int(kSpreadMask)));
}

KIV_AVX2 inline __m256i BlendLanes(__m256i s, __m256i d, __m256i a)
{
    __m256i t = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(s, d), a), 5);
    return _mm256_and_si256(_mm256_add_epi32(d, t), _mm256_set1_epi32(int(kSpreadMask)));
}

KIV_AVX2 inline __m256i FoldLanes(__m256i low, __m256i high)
{
    const __m256i ffff = _mm256_set1_epi32(0xFFFF);
    low = _mm256_and_si256(_mm256_or_si256(low, _mm256_srli_epi32(low, 16)), ffff);
    high = _mm256_and_si256(_mm256_or_si256(high, _mm256_srli_epi32(high, 16)), ffff);
    return _mm256_permute4x64_epi64(_mm256_packus_epi32(low, high), 0xD8);
}

// Sixteen pixels of src over dst, each pair of eight at its own levels.
KIV_AVX2 inline __m256i Blend16(__m256i src, __m256i dst, __m256i levelLow, __m256i levelHigh)
{
    __m256i sl = SpreadLanes(_mm256_castsi256_si128(src));
    __m256i sh = SpreadLanes(_mm256_extracti128_si256(src, 1));
    __m256i dl = SpreadLanes(_mm256_castsi256_si128(dst));
    __m256i dh = SpreadLanes(_mm256_extracti128_si256(dst, 1));
    return FoldLanes(BlendLanes(sl, dl, levelLow), BlendLanes(sh, dh, levelHigh));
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
    __m256i l = _mm256_set1_epi32(int(level));
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        __m128i a8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha + i));
        __m256i al = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_cvtepu8_epi32(a8), l), 5);
        __m256i ah = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_cvtepu8_epi32(_mm_srli_si128(a8, 8)), l), 5);
        Store(dst + i, Blend16(Load(src + i), Load(dst + i), al, ah));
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
        __m256i dl = SpreadLanes(_mm256_castsi256_si128(d));
        __m256i dh = SpreadLanes(_mm256_extracti128_si256(d, 1));
        Store(dst + i, FoldLanes(BlendLanes(s, dl, a), BlendLanes(s, dh, a)));
    }
    for (; i < n; ++i)
        dst[i] = Fold565(BlendSpread(spread, Spread565(dst[i]), level));
}

const BlitKernels avx2 {"avx2", BlendRow, KeyedCopyRow, KeyedBlendRow, AlphaRow, FillBlendRow};

}  // namespace

const BlitKernels* Avx2BlitKernels()
{
    return __builtin_cpu_supports("avx2") ? &avx2 : nullptr;
}

}  // namespace kiv

#else

namespace kiv {

const BlitKernels* Avx2BlitKernels()
{
    return nullptr;
}

}  // namespace kiv

#endif
