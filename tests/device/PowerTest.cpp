/*
 * Checks the power code against a simulated power service, a fake clock and a fake message loop.
 * Some tests call the functions directly; others start the watcher thread, inject notifications
 * and look at the shared display, status and timer state after the thread has been stopped. The
 * power settings, display state and service pointer are global, so the fixture sets them before a
 * test and takes the service away afterwards.
 */
#include "DeviceFixture.h"

#include "device/DisplayState.h"
#include "device/Power.h"
#include "device/PowerWatcher.h"
#include "device/StatusValues.h"
#include "platform/power/sim/SimPowerService.h"
#include "settings/Settings.h"

#include <functional>
#include <thread>

namespace kiv::test {
namespace {

class PowerTest : public DeviceTest {
protected:
    SimPowerService power;

    void SetUp() override
    {
        DeviceTest::SetUp();
        SetPowerService(&power);
        settings = Settings {};
        displayState.displayOff = false;
        displayState.displayOnTick = 0;
    }
    void TearDown() override
    {
        // The simulated service is a member of the fixture and dies with it, so the global pointer
        // must be cleared first.
        SetPowerService(nullptr);
        DeviceTest::TearDown();
    }

    // Runs the watcher on its thread over the given notifications until
    // done() sees their effect, then stops and joins it as shut-down does.
    void RunWatcher(std::vector<PowerNotification> notifications, const std::function<bool()>& done)
    {
        // A failed ASSERT here returns from this helper only; the calling test carries on to its
        // own checks.
        ASSERT_TRUE(StartPowerWatcher());
        for (const auto& n : notifications)
            power.Inject(n);
        // Waits in steps of 1 ms, at most 5000 of them. If the effect does not come, the loop just
        // ends and the caller's expectations report the failure.
        for (int i = 0; i < 5000 && !done(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // After the stop the caller can read the shared state without the watcher changing it
        // underneath.
        StopPowerWatcher();
    }
};

TEST_F(PowerTest, KeepAwakePeriodIsOneSecondBeforeTheShorterTimeout)
{
    struct Case {
        const char* name;
        int battery, ac; // -1: value missing
        int32_t expected;
    };
    // The shorter time-out counts, less one second, in milliseconds: 60 and 300 give (60 - 1) *
    // 1000 = 59000. Zero or a missing value counts as 999, so 0 and 30 give 29000, not a negative
    // period.
    const Case cases[] = {
        { "60 s on battery, 300 s on AC", 60, 300, 59000 },
        { "both zero count as 999", 0, 0, 998000 },
        { "both missing", -1, -1, 998000 },
        { "AC shorter", 600, 120, 119000 },
        { "one zero, other set", 0, 30, 29000 },
    };
    const char16_t* key = u"System\\CurrentControlSet\\Control\\Power\\Timeouts";
    for (const Case& c : cases) {
        // A case with -1 writes nothing, so a value left from the case before would be read in its
        // place.
        ClearValues();
        if (c.battery >= 0)
            SetDword(HKEY_LOCAL_MACHINE, key, u"BattSuspendTimeout", c.battery);
        if (c.ac >= 0)
            SetDword(HKEY_LOCAL_MACHINE, key, u"ACSuspendTimeout", c.ac);
        ComputeKeepAwakePeriod();
        EXPECT_EQ(powerState.keepAwakePeriod, c.expected) << c.name;
    }
}

TEST_F(PowerTest, SetUpAndRestoreTouchThePowerStateUnlessSafeMode)
{
    // An arbitrary state that can be recognised when it is put back: 0x12345 is the 74565 expected
    // below. 65536 is 0x10000, POWER_STATE_ON.
    power.systemPowerState = 0x12345;
    SetUpPower();
    RestorePower();
    EXPECT_EQ(power.calls,
        (std::vector<std::string> { "unattended on", "set state 65536", "audio pinned", "unattended off",
            "set state 74565", "audio released" }));
    EXPECT_TRUE(displayState.displayOffSupported);

    power.calls.clear();
    settings.safeMode = 1;
    SetUpPower();
    RestorePower();
    EXPECT_TRUE(power.calls.empty());
    EXPECT_EQ(powerState.keepAwakePeriod, 998000); // still computed in safe mode
}

TEST_F(PowerTest, DisplayOffStopsTheUiTickOnlyWhenSupported)
{
    // Timer 1029 is the UI tick at 45 ms. With no display support it must go on running, since the
    // screen stays visible.
    loop.SetTimer(MainWindowId, 1029, 45);
    power.displaySupported = false;
    SetUpPower();
    SwitchDisplayOff();
    EXPECT_FALSE(displayState.displayOff);
    EXPECT_EQ(loop.Timer(1029), 45u);

    power.displaySupported = true;
    SetUpPower();
    SwitchDisplayOff();
    EXPECT_TRUE(displayState.displayOff);
    EXPECT_EQ(loop.Timer(1029), 0u);
    EXPECT_FALSE(power.displayOn);
}

TEST_F(PowerTest, RemoteCommandRightAfterWakeSwitchesTheDisplayOffAgain)
{
    SetUpPower();
    GuardDisplayAfterWake(); // never reported on: nothing
    EXPECT_FALSE(displayState.displayOff);

    // A wake 300 ms ago counts as recent and the display goes off again; 2000 ms further down does
    // not. The limit lies somewhere between, and these two cases do not pin it closer.
    displayState.displayOnTick = clock.now;
    clock.now += 300;
    GuardDisplayAfterWake();
    EXPECT_TRUE(displayState.displayOff);

    displayState.displayOff = false;
    displayState.displayOnTick = clock.now;
    clock.now += 2000;
    GuardDisplayAfterWake();
    EXPECT_FALSE(displayState.displayOff);
}

TEST_F(PowerTest, WatcherTurnsOnWithExtraBitsAndRestartsTheTickInFront)
{
    displayState.displayOff = true;
    // The extra 0x0200 bit makes the flags differ from POWER_STATE_ON, so the watcher has to test
    // the bit and not compare the whole value.
    RunWatcher({ { PBT_TRANSITION, POWER_STATE_ON | 0x0200, 255, 255 } }, [] { return !displayState.displayOff; });
    EXPECT_FALSE(displayState.displayOff);
    EXPECT_EQ(displayState.displayOnTick, clock.now);
    EXPECT_EQ(loop.Timer(1029), 45u);
    EXPECT_TRUE(BacklightArmed());
}

TEST_F(PowerTest, WatcherInBackgroundDoesNotRestartTheTick)
{
    // The display still counts as on again, but neither the tick nor the backlight timer may start
    // for a window that is not in front.
    SetMainWindowForeground(false);
    displayState.displayOff = true;
    RunWatcher({ { PBT_TRANSITION, POWER_STATE_ON, 255, 255 } }, [] { return !displayState.displayOff; });
    EXPECT_FALSE(displayState.displayOff);
    EXPECT_EQ(loop.Timer(1029), 0u);
    EXPECT_FALSE(BacklightArmed());
}

TEST_F(PowerTest, UnattendedStopsTheTickAndKeepsTheDeviceAwake)
{
    // Sets the period that timer 1035 must take below: with no time-outs stored, both count as 999
    // s, which gives 998000 ms.
    ComputeKeepAwakePeriod();
    loop.SetTimer(MainWindowId, 1029, 45);
    RunWatcher({ { PBT_TRANSITION, POWER_STATE_UNATTENDED, 255, 255 } }, [this] { return loop.Timer(1035) != 0; });
    EXPECT_TRUE(displayState.displayOff);
    EXPECT_EQ(loop.Timer(1029), 0u);
    EXPECT_EQ(loop.Timer(1035), 998000u);
    EXPECT_EQ(power.calls.front(), "idle reset");
}

TEST_F(PowerTest, WatcherHandsBatteryReportsToTheStatusBar)
{
    // 64 percent with AC at 1 is charging but not full, hence charger state 1 and the charging
    // pulse of 32.
    RunWatcher({ { PBT_POWERINFOCHANGE, 0, 1, 64 } }, [] { return statusValues.batteryPercent == 64; });
    EXPECT_EQ(statusValues.batteryPercent, 64);
    EXPECT_EQ(statusValues.chargerState, 1);
    EXPECT_EQ(statusValues.batteryPulse, 32);
}

TEST_F(PowerTest, WatcherThatCannotSubscribeEndsAndStopsCleanly)
{
    // The start still succeeds, because the subscription fails later, on the watcher's own thread.
    // The stop must then cope with a thread that may have ended by itself.
    power.notificationsWork = false;
    ASSERT_TRUE(StartPowerWatcher());
    StopPowerWatcher();
    StopPowerWatcher(); // a second stop is harmless
}

} // namespace
} // namespace kiv::test
