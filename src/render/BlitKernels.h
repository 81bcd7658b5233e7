#pragma once

#include <cstdint>

namespace kiv {

// The inner loops of the drawing operations over one contiguous row of n
// pixels. Every table computes exactly the 5-6-5 blend of Blend.h; the SIMD
// tables only do more pixels per step. Blending at level 0 or 32 equals
// skipping or copying, which lets the vector loops blend unconditionally.
struct BlitKernels {
    const char* name;
    // dst := blend(src over dst, level)
    void (*blendRow)(uint16_t* dst, const uint16_t* src, int n, uint32_t level);
    // dst := src where src != key
    void (*keyedCopyRow)(uint16_t* dst, const uint16_t* src, int n, uint16_t key);
    // dst := blend(src over dst, level) where src != key
    void (*keyedBlendRow)(uint16_t* dst, const uint16_t* src, int n, uint16_t key, uint32_t level);
    // dst := blend(src over dst, (alpha * level) >> 5), skipped at 0, copied at 32
    void (*alphaRow)(uint16_t* dst, const uint16_t* src, const uint8_t* alpha, int n, uint32_t level);
    // dst := blend(colour over dst, level)
    void (*fillBlendRow)(uint16_t* dst, int n, uint16_t colour, uint32_t level);
};

// The best table this CPU runs, chosen once.
const BlitKernels& GetBlitKernels();

// The individual tables, for the tests that hold each against the formulas.
// A table that is not built for this machine or not supported by its CPU
// is null.
const BlitKernels* PortableBlitKernels();
const BlitKernels* Avx2BlitKernels();
const BlitKernels* NeonBlitKernels();

} // namespace kiv
