/*
 * Sets and kills the main window's timers in groups, taking their periods from constants, the
 * power state and the settings.
 */
#include "device/PeriodicTimers.h"

#include "base/Log.h"
#include "base/TimerIds.h"
#include "device/Power.h"
#include "platform/window/MessageLoop.h"
#include "settings/Settings.h"

namespace kiv {

void StartPeriodicTimers()
{
    SetTimer(MainWindowId, TimerUiTick, uiTickPeriod);
    SetTimer(MainWindowId, TimerClock, clockPeriod);
    // ComputeKeepAwakePeriod() has to run first, because the initial 0 starts no keep-awake timer.
    if (powerState.keepAwakePeriod > 0)
        SetTimer(MainWindowId, TimerKeepAwake, uint32_t(powerState.keepAwakePeriod));
    ArmBacklightTimers();
    LogDebug("SetAllTimer");
}

void StopPeriodicTimers()
{
    // The keep-awake timer is left out on purpose and runs on.
    KillTimer(MainWindowId, TimerUiTick);
    KillTimer(MainWindowId, TimerClock);
    KillTimer(MainWindowId, TimerBatteryDisplay);
    KillTimer(MainWindowId, TimerPowerDisplay);
    LogDebug("KillAllTimer");
}

void ArmBacklightTimers()
{
    // The settings count seconds, so 30 becomes 30000 ms; 0 sets no time-out.
    if (settings.offLcd != 0)
        SetTimer(MainWindowId, TimerBatteryDisplay, uint32_t(settings.offLcd) * 1000);
    if (settings.acOffLcd != 0)
        SetTimer(MainWindowId, TimerPowerDisplay, uint32_t(settings.acOffLcd) * 1000);
}

} // namespace kiv
