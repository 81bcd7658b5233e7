#pragma once

#include <functional>

namespace kiv {

// Turns SIGTERM and SIGINT into a call on the main thread, through the
// message loop: `onSignal` runs from the loop, never inside a signal
// handler. Call before starting any thread, so that every thread leaves
// these signals to the loop. A third signal while the first is still being
// handled ends the process at once (a hung shut-down must stay killable).
// False when the signals cannot be watched.
bool WatchTerminationSignals(std::function<void()> onSignal);
void StopWatchingTerminationSignals();

} // namespace kiv
