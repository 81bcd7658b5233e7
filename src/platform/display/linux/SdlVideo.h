#pragma once

#include <string>

namespace kiv {

// SDL's video subsystem, counted: every StartSdlVideo that succeeded is
// ended by one StopSdlVideo (the window's, and the look at the output before
// the window is made). On a Wayland session SDL's own
// Wayland driver is asked for first, as a native client; a compositor
// without an input seat (a headless one) would crash SDL 2.26 inside
// SDL_InitSubSystem, so that case is seen first and the next back end
// (X11, then the frame buffer) is tried instead. False with the reason in
// `failure`.
bool StartSdlVideo(std::string& failure);
void StopSdlVideo();

// The size of the first output in pixels and its diagonal in inches (0 when
// it does not say), while video has started. False when unknown.
bool SdlOutputSize(int& width, int& height, float& diagonalInches);

// True when a Wayland compositor answers at $WAYLAND_DISPLAY and offers an
// input seat.
bool WaylandHasSeat();

} // namespace kiv
