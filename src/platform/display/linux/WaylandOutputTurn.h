#pragma once

#include <cstdint>

struct wl_display;

namespace kiv {

// What a Wayland compositor turns its output by (wl_output's transform), as
// a rotation code 0, 1, 2 or 4; mirrored transforms count by their turn.
// Asked on a queue of its own, so SDL's events are not touched. With several
// outputs the first that answers counts: a phone has one. 0 when none says.
int32_t WaylandOutputRotation(wl_display* display);

} // namespace kiv
