#pragma once

#include <cstdint>

namespace kiv {

// What the Wayland compositor of WAYLAND_DISPLAY turns its output by
// (wl_output's transform), as a rotation code 0, 1, 2 or 4; mirrored
// transforms count by their turn. Asked over a connection of its own: an
// output bound on SDL's would be named in SDL's own surface events, which
// take every output for one of theirs. With several outputs the first
// counts: a phone has one. 0 when there is no answer.
int32_t WaylandOutputRotation();

} // namespace kiv
