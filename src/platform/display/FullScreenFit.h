#pragma once

#include <cstdint>

// Filling a screen that is none of the phone's sizes: the simulated display
// (one of the size classes) is scaled to the output with a smooth filter,
// centred, the margins black.
namespace kiv {

struct OutputSize {
    int32_t width;
    int32_t height;
};

// The size class whose picture covers most of an output of that size once
// scaled up or down to fit it; between classes of the same shape the larger,
// which loses less to the filter.
OutputSize BestSizeClass(int32_t outputWidth, int32_t outputHeight);

// Whether an output is a phone's: held upright and small. A diagonal of 0
// means the output did not say its size; then the short side decides.
bool IsPhoneOutput(int32_t outputWidth, int32_t outputHeight, float diagonalInches);

} // namespace kiv
