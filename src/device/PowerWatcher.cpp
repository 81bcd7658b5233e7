/*
 * Runs a thread that waits on the power service and turns its notifications into display state,
 * timer changes and battery values. StartPowerWatcher() creates the thread, which stays in
 * PowerWatcher() until a wait returns false; StopPowerWatcher() tells the service to stop and then
 * joins. What the thread learns about the display goes into displayState's atomic values, which
 * the main thread uses as well.
 */
#include "device/PowerWatcher.h"
#include "base/TimerIds.h"

#include "base/Log.h"
#include "device/DisplayState.h"
#include "device/PeriodicTimers.h"
#include "device/Power.h"
#include "device/Status.h"
#include "platform/clock/Clock.h"
#include "platform/power/PowerService.h"
#include "platform/window/MessageLoop.h"
#include "render/ScreenWindow.h"
#include "settings/Settings.h"

#include <thread>

namespace kiv {
namespace {

// Joinable from a start until the join, even if the loop has already ended, which is how a second
// start is recognised.
std::thread powerThread;

void HandleTransition(uint32_t flags)
{
    LogDebug("Power State: 0x%0X LCD %d", flags, displayState.displayOff ? 1 : 0);
    // Only these four bits are compared, so other flags may accompany the on state; the two states
    // below must match whole.
    if ((flags & 0xF0000) == POWER_STATE_ON) {
        displayState.displayOff = false;
        LogDebug("LCD ON");
        displayState.displayOnTick = GetTickCount();
        // In the background the display is noted as on, but no timers are started.
        if (IsMainWindowForeground()) {
            ArmBacklightTimers();
            SetTimer(MainWindowId, TimerUiTick, uiTickPeriod);
        }
    } else if (flags == POWER_STATE_IDLE) {
        displayState.displayOff = true;
    } else if (flags == POWER_STATE_UNATTENDED) {
        GetPowerService().ResetIdleTimer();
        SetTimer(MainWindowId, TimerKeepAwake, uint32_t(powerState.keepAwakePeriod));
        displayState.displayOff = true;
        KillTimer(MainWindowId, TimerUiTick);
    }
}

} // namespace

int PowerWatcher()
{
    PowerService& power = GetPowerService();
    bool requested = power.RequestNotifications();
    if (!requested) {
        LogDebug("Error: couldn't create MsgQueue or request PowerNotifications");
        return 0;
    }
    PowerNotification notification;
    while (power.WaitNotification(notification)) {
        if (notification.type == PBT_TRANSITION)
            HandleTransition(notification.flags);
        else if (notification.type == PBT_POWERINFOCHANGE)
            SetBatteryState(notification.batteryLifePercent, notification.acLineStatus);
    }
    power.StopNotifications();
    return 0;
}

bool StartPowerWatcher()
{
    if (powerThread.joinable())
        return true;
    // Done before the thread exists, so that a stop from an earlier run doesn't end its first
    // wait.
    GetPowerService().ResetStop();
    powerThread = std::thread([] { PowerWatcher(); });
    return true;
}

void StopPowerWatcher()
{
    // The stop has to precede the join, which would otherwise wait for a loop still waiting for
    // notifications.
    GetPowerService().Stop();
    if (powerThread.joinable())
        powerThread.join();
}

} // namespace kiv
