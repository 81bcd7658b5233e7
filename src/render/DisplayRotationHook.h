#pragma once

#include <cstdint>

namespace kiv {

// The display's current orientation code (0, 1, 2 or 4), as the screen's
// QueryDisplayRotation reports it. Text boxes and decode boxes of 0 x 0
// use the display's size in its current orientation; the screen module
// wires this at start-up. Until then the display counts as unturned.
extern int32_t (*queryDisplayRotationHook)();

// True when the display is turned by a quarter (neither 0 nor 2).
bool DisplayQuarterTurned();

} // namespace kiv
