#pragma once

// A comparison printed at the end of kiv-bench: the real time of one
// benchmark over the real time of its reference, both measured in this run.
//
//   KIV_RATIO(blit_copy, "blit-copy/memcpy", "BM_BlitCopy", "BM_Memcpy");
//
// The names are the benchmarks' registered names (as Google Benchmark prints
// them, arguments included).

namespace kiv::bench {

struct RatioRegistration {
    RatioRegistration(const char* name, const char* ours, const char* reference);
};

} // namespace kiv::bench

#define KIV_RATIO(id, name, ours, reference) static ::kiv::bench::RatioRegistration kivRatio_##id(name, ours, reference)
