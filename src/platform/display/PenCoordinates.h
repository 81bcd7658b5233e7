#pragma once

#include <cstdint>

namespace kiv {

// The player reads pen points in the units the phone's window system gave a
// program that did not declare itself resolution-aware: 96-DPI logical
// units. So a display of the double class (480 pixels on its short side)
// delivers half its pixels, a 320 x 320 display three quarters, the others
// their pixels as they are.
struct PenPoint {
    int32_t x;
    int32_t y;
};

PenPoint PhysicalToPen(int32_t x, int32_t y, int32_t displayWidth, int32_t displayHeight);

} // namespace kiv
