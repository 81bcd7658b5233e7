#pragma once

#include <cstdint>

// The main window's timers, all of them in one table: every owner starts and
// stops its own, and the window's timer handler dispatches on these numbers.
// One-shot timers stop themselves first in their handler.
namespace kiv {

enum TimerId : uint32_t {
    TimerUiTick = 1029, // redraw and kinetic scrolling
    TimerQuit = 1030, // once: the quit confirmation's OK
    TimerClock = 1031, // 1000 ms
    TimerFirstPaint = 1032, // 80 ms once, after regaining the focus
    TimerSkipDelay = 1033, // once: the delayed move past a track that ended at once
    TimerPosition = 1034, // 1000 ms while playing; its handler reads the position
    TimerKeepAwake = 1035, // the keep-awake period; never stopped
    TimerBatteryDisplay = 1036, // "OffLCD" seconds after the last input
    TimerPowerDisplay = 1037, // "ACOffLCD" seconds after the last input
    TimerTelephonyRestart = 1038, // 100 ms once
    TimerResumeAfterCall = 1039, // 3000 ms once
    TimerAlbumPreload = 1040, // 50 ms, two ticks
    TimerResumeLastTrack = 1041, // once, from the first paint
};

constexpr uint32_t uiTickPeriod = 45; // one UI frame, ms
constexpr uint32_t clockPeriod = 1000;
constexpr uint32_t firstPaintDelay = 80;
constexpr uint32_t positionPeriod = 1000;

} // namespace kiv
