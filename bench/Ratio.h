#pragma once

// A comparison printed at the end of kiv-bench: the real time of one
// benchmark over the real time of its reference, both measured in this run.
//
//   KIV_RATIO(blit_copy, "blit-copy/memcpy", "BM_BlitCopy", "BM_Memcpy");
//
// The names are the benchmarks' registered names (as Google Benchmark prints
// them, arguments included).

//
// A figure that is no time (bytes per track, say) is a counter of one
// benchmark, printed after the ratios as "figure NAME VALUE":
//
//   KIV_FIGURE(tap_bytes, "bytes-per-track-50k", "BM_TapAgain/50000", "bytes_per_track");

namespace kiv::bench {

struct RatioRegistration {
    RatioRegistration(const char* name, const char* ours, const char* reference);
};

struct FigureRegistration {
    FigureRegistration(const char* name, const char* benchmark, const char* counter);
};

} // namespace kiv::bench

#define KIV_RATIO(id, name, ours, reference) static ::kiv::bench::RatioRegistration kivRatio_##id(name, ours, reference)
#define KIV_FIGURE(id, name, benchmark, counter)                                                                       \
    static ::kiv::bench::FigureRegistration kivFigure_##id(name, benchmark, counter)
