#pragma once

// The main window's running timers: the UI tick, the clock, the keep-awake
// period and the two display time-outs.
namespace kiv {

void StartPeriodicTimers();
void StopPeriodicTimers();
// Restarts the display time-outs, so they count from the last input.
void ArmBacklightTimers();

} // namespace kiv
