/*
 * Takes hold of the system's power settings at start-up, gives them back at the end, and works out
 * how often the idle timer needs a reset. SetUpPower() must run before RestorePower(), which puts
 * back the flags saved there; in safe mode both leave those settings alone. Switching the display
 * off also updates displayState, which the power watcher writes too.
 */
#include "device/Power.h"
#include "base/TimerIds.h"

#include "base/Log.h"
#include "device/DisplayState.h"
#include "platform/clock/Clock.h"
#include "platform/power/PowerService.h"
#include "platform/registry/Registry.h"
#include "platform/window/MessageLoop.h"
#include "settings/Settings.h"

namespace kiv {

PowerState powerState;
namespace {

} // namespace

void SetUpPower()
{
    PowerService& power = GetPowerService();
    displayState.displayOffSupported = power.DisplayPowerSupported();
    if (!settings.safeMode) {
        power.SetUnattendedMode(true);
        // Read before the next call changes it, or RestorePower() would put back the forced-on
        // state.
        powerState.savedPowerFlags = power.GetSystemPowerState();
        power.SetSystemPowerState(POWER_STATE_ON);
        power.SetAudioPowerRequirement(true);
    }
    ComputeKeepAwakePeriod();
}

void ComputeKeepAwakePeriod()
{
    constexpr const char16_t* key = u"System\\CurrentControlSet\\Control\\Power\\Timeouts";
    auto read = [&](const char16_t* name) {
        uint32_t seconds = 0;
        // A missing or zero time-out counts as 999 seconds, which also keeps 0 out of the
        // subtraction below.
        if (!RegReadDword(HKEY_LOCAL_MACHINE, key, name, &seconds) || seconds == 0)
            seconds = 999;
        return seconds;
    };
    uint32_t battery = read(u"BattSuspendTimeout");
    uint32_t ac = read(u"ACSuspendTimeout");
    uint32_t shorter = battery < ac ? battery : ac;
    // One second under the shorter time-out, so the reset comes before it runs out: 300 and 600
    // give 299000 ms.
    powerState.keepAwakePeriod = int32_t((shorter - 1) * 1000);
    LogDebug("suspendTimout %d", powerState.keepAwakePeriod);
}

void SwitchDisplayOff()
{
    if (!displayState.displayOffSupported) {
        LogDebug("h/w not support off LCD");
        return;
    }
    displayState.displayOff = true;
    KillTimer(MainWindowId, TimerUiTick);
    GetPowerService().SwitchDisplayPower(false);
    LogDebug("Off LCD %d", 4);
}

void GuardDisplayAfterWake()
{
    uint32_t onTick = displayState.displayOnTick;
    // Unsigned subtraction survives the tick counter's wrap: on at 0xFFFFFF00 and now at 0x40 is
    // 320 ms, still under 500.
    if (onTick != 0 && int32_t(GetTickCount() - onTick) < 500)
        SwitchDisplayOff();
}

void RestorePower()
{
    if (settings.safeMode)
        return;
    PowerService& power = GetPowerService();
    power.SetUnattendedMode(false);
    power.SetSystemPowerState(powerState.savedPowerFlags);
    power.SetAudioPowerRequirement(false);
}

void SystemIdleTimerReset()
{
    GetPowerService().ResetIdleTimer();
}

} // namespace kiv
