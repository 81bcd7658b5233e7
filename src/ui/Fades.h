#pragma once

#include <cstdint>

// One step per UI tick of every fade the screens run. Each takes whether the
// element is wanted and its current level and returns the next level; fades
// move by fixed steps per frame, not by time, so a slow frame slows them.
namespace kiv {

int32_t StepStatusFade(bool shown, int32_t alpha); // by 5, 0..32
int32_t StepDetailsFade(bool shown, int32_t alpha); // by 5, 0..30
int32_t StepControlsFade(bool shown, int32_t alpha); // by 8, 0..32
int32_t StepListBarFade(bool shown, int32_t alpha); // by 10, 0..32

// The charging pulse of the battery fill: rises by one a frame through
// 3..45 and starts again at 3, a period of 43 frames.
uint8_t StepBatteryPulse(uint8_t pulse);

// Width in layout units of the battery fill for a percentage 0..100.
int32_t BatteryFillWidth(int percent);

// Fades the screen out, suspends it and minimises the window; playback goes
// on.
void HidePlayer();

} // namespace kiv
