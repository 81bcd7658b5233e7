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

// Set in the wParam of WM_LBUTTONDOWN when the pen is a mouse button (not a
// finger, a stylus or a touch screen's emulated mouse). A click is meant
// however short it is; the hold a finger needs before a row opens guards
// against brushing a touch screen, which a mouse does not do.
constexpr uintptr_t PenFromMouse = 0x8000;

PenPoint PhysicalToPen(int32_t x, int32_t y, int32_t displayWidth, int32_t displayHeight);

} // namespace kiv
