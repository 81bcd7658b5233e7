#pragma once

// Taking every subsystem down, so that nothing is lost: the last track and
// position are stored, the library files get their names back, the power
// state is restored.
namespace kiv {

// The shut-down sequence. It runs once: a later call (WM_DESTROY after
// WM_CLOSE, a quitting key and then a signal) does nothing.
void ShutDown();

// Whether ShutDown has run.
bool HasShutDown();
// WM_CREATE comes once: false for any later one (a stray datagram on the
// class socket must not bring everything up again over the running player).
bool BeginCreate();
// After a failed start-up a close only ends the loop: its failure path has
// already given the library files back, and nothing else was set up whole
// (the power state was never saved, the player never made).
void MarkStartUpFailed();
// Tests start the whole life over.
void ResetShutDown();

} // namespace kiv
