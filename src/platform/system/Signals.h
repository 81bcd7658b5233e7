#pragma once

#include <functional>

namespace kiv {

// Turns SIGTERM and SIGINT into a request served on the main thread. A
// thread of its own waits for the signals, so a request is seen even while
// the main thread is stuck; `onSignal` runs on that thread and must do no
// more than post (the loop serves what it posts). Call before starting any
// other thread, so that every thread leaves these signals to this one.
//
// The player must always be stoppable without SIGKILL: when the main thread
// has not stopped watching (the end of its loop) within
// ShutDownGraceSeconds of a request, `saveBeforeExit` runs on the signal
// thread to save what can be saved without the main thread's help, a log
// line says so, and the process ends. A third signal ends it at once.
// False when the signals cannot be watched.
inline constexpr int ShutDownGraceSeconds = 3;
bool WatchTerminationSignals(std::function<void()> onSignal, std::function<void()> saveBeforeExit = {});
void StopWatchingTerminationSignals();

// A shut-down request that came another way (a WM_CLOSE from another
// program, read off the main thread): starts the same count-down. Safe from
// any thread; does nothing while no signals are watched.
void StartShutDownCountdown(const char* why);

} // namespace kiv
