#pragma once

#include "base/SharedValue.h"

#include "base/Text.h"
#include "render/Image.h"

#include <atomic>
#include <cstdint>

// The values behind the status bar. The battery values are also written by
// the power watcher's thread, so they are atomics; the rest belong to the
// main thread.
namespace kiv {

struct StatusValues {
    SharedValue<uint8_t> batteryPercent { 0 }; // above 100: no reading, no fill
    SharedValue<uint8_t> chargerState { 0 }; // 0 battery, 1 charging, 2 full on AC, else raw
    SharedValue<uint8_t> batteryPulse { 28 }; // 32 on external power, 28 otherwise
    SharedValue<uint16_t> batteryFillColour { Rgb565(230, 230, 230) };
    uint8_t signalBars = 0; // 0..15
    WideString networkText = u" ";
    int32_t networkTextX = 1; // 21 with an operator name, else 1
    Image imgOperatorText;
    WideString clockText;
    Image imgClockText;
    uint8_t statusIcons[5] = { 0, 0, 0, 0, 0 }; // glyph numbers, 0 = none
};
extern StatusValues statusValues;

} // namespace kiv
