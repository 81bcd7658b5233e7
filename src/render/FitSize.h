#pragma once

#include <cstdint>

namespace kiv {

struct Size {
    int32_t width = 0;
    int32_t height = 0;
};

// The size of a width x height picture fitted into maxWidth x maxHeight,
// keeping its aspect ratio and touching the box's height unless that would
// make it too wide, then its width. Smaller pictures are enlarged.
Size FitSize(int32_t maxWidth, int32_t maxHeight, int32_t width, int32_t height);

} // namespace kiv
