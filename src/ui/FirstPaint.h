#pragma once

#include <cstdint>

namespace kiv {

// The one-shot timer whose handler resumes the last track.

// Shows the window the first time (and again when it regains the focus):
// composes the current screen, fades it in and starts the periodic timers.
void FirstPaint();

} // namespace kiv
