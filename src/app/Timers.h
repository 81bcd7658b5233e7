#pragma once

#include <cstdint>

// The main window's timers. All of them are window timers delivered as
// WM_TIMER through the message loop; one-shot timers stop themselves first
// in their handler.
namespace kiv {

enum TimerId : uint32_t {
    TimerUiTick = 1029, // 45 ms: redraw and kinetic scrolling
    TimerQuit = 1030, // once: the quit confirmation's OK
    TimerClock = 1031, // 1000 ms
    TimerFirstPaint = 1032, // 80 ms once, after regaining the focus
    TimerPosition = 1034, // 1000 ms while playing
    TimerKeepAwake = 1035, // the keep-awake period; never stopped
    TimerBatteryDisplay = 1036, // "OffLCD" seconds after the last input
    TimerPowerDisplay = 1037, // "ACOffLCD" seconds after the last input
    TimerTelephonyRestart = 1038, // 100 ms once
    TimerResumeAfterCall = 1039, // 3000 ms once
    TimerAlbumPreload = 1040, // 50 ms, two ticks
    TimerResumeLastTrack = 1041, // once, from the first paint
};

constexpr uint32_t uiTickPeriod = 45;
constexpr uint32_t clockPeriod = 1000;
constexpr uint32_t firstPaintDelay = 80;
constexpr uint32_t positionPeriod = 1000;

// Ticks of the album browser's preload timer so far; entering the browser
// sets it to 0 when it starts the timer.
extern int preloadCount;

void StartPeriodicTimers();
void StopPeriodicTimers();
// Restarts the display time-outs, so they count from the last input.
void ArmBacklightTimers();

void OnTimer(uint32_t id);

} // namespace kiv
