#pragma once

#include "base/Text.h"
#include "render/Image.h"

#include <atomic>
#include <cstdint>

// The values behind the status bar. The battery values are also written by
// the power watcher's thread, so they are atomics; the rest belong to the
// main thread.
namespace kiv {

extern std::atomic<uint8_t> batteryPercent;  // above 100: no reading, no fill
extern std::atomic<uint8_t> chargerState;    // 0 battery, 1 charging, 2 full on AC, else raw
extern std::atomic<uint8_t> batteryPulse;    // 32 on external power, 28 otherwise
extern std::atomic<uint16_t> batteryFillColour;
extern uint8_t signalBars;                   // 0..15
extern WideString networkText;
extern int32_t networkTextX;                 // 21 with an operator name, else 1
extern Image imgOperatorText;
extern WideString clockText;
extern Image imgClockText;
extern uint8_t statusIcons[5];               // glyph numbers, 0 = none

}  // namespace kiv
