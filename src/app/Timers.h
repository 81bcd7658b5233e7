#pragma once

#include "base/TimerIds.h"

#include <cstdint>

// The main window's timer handler and the timers the shell itself runs.
namespace kiv {

// Ticks of the album browser's preload timer so far; entering the browser
// sets it to 0 when it starts the timer.
extern int preloadCount;

void StartPeriodicTimers();
void StopPeriodicTimers();
// Restarts the display time-outs, so they count from the last input.
void ArmBacklightTimers();

void OnTimer(uint32_t id);

} // namespace kiv
