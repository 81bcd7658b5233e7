#pragma once

// Taking every subsystem down, so that nothing is lost: the last track and
// position are stored, the library files get their names back, the power
// state is restored.
namespace kiv {

// The shut-down sequence. It runs once: a later call (WM_DESTROY after
// WM_CLOSE, a quitting key and then a signal) does nothing.
void ShutDown();

// Whether ShutDown has run; tests start over with ResetShutDown.
bool HasShutDown();
void ResetShutDown();

} // namespace kiv
