/*
 * Runs the shell's message handling, start-up and shut-down on a simulated clock and loop, so that
 * tests can send window messages and read back what happened. SetUp resets the global state,
 * installs recording fakes and points hooks at one CallLog. A test then calls Send or Press, which
 * go through RouteMainWindow into the shell's handlers, and fetches the entries with TakeCalls.
 * The globals outlive a test while the fakes are members of the fixture, so TearDown has to take
 * back what SetUp installed.
 */
#pragma once

#include "app/Commands.h"
#include "app/Focus.h"
#include "app/Keys.h"
#include "app/PrivateMessages.h"
#include "app/ShellHooks.h"
#include "app/ShutDown.h"
#include "app/Timers.h"
#include "app/ViewMode.h"
#include "device/DeviceHooks.h"
#include "device/DisplayState.h"
#include "device/Power.h"
#include "device/Status.h"
#include "device/Telephony.h"
#include "device/StatusValues.h"
#include "platform/classes/sim/SimClasses.h"
#include "platform/clock/sim/SimClock.h"
#include "platform/media/sim/SimEngine.h"
#include "platform/power/PowerQueue.h"
#include "platform/power/PowerService.h"
#include "platform/registry/Registry.h"
#include "platform/storage/Storage.h"
#include "platform/telephony/TelephonyService.h"
#include "platform/window/sim/SimMessageLoop.h"
#include "player/PlaybackState.h"
#include "player/PlayerHost.h"
#include "render/Screen.h"
#include "settings/Settings.h"
#include "ui/UiState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kiv {

// Thread-safe list of what was asked, shared by the fakes below (the power
// watcher writes from its own thread).
class CallLog {
public:
    void Add(const std::string& call)
    {
        std::lock_guard lock(mutex);
        calls.push_back(call);
    }
    std::vector<std::string> Take()
    {
        std::lock_guard lock(mutex);
        // Hands the list over and leaves an empty one while the lock is held, so an entry from
        // another thread lands in this result or in the next, never in both or neither.
        return std::exchange(calls, {});
    }
    bool Empty()
    {
        std::lock_guard lock(mutex);
        // Looks without taking: the entries stay for the next Take.
        return calls.empty();
    }

private:
    std::mutex mutex;
    std::vector<std::string> calls;
};

// A power manager writing into the shared log.
class RecordingPower final : public PowerService {
public:
    explicit RecordingPower(CallLog& log)
        : log(log)
    {
    }
    uint8_t percent = 140;  // some batteries report more than 100
    uint8_t acLineStatus = 3;

    void SetUnattendedMode(bool on) override { log.Add(on ? "unattended on" : "unattended off"); }
    uint32_t GetSystemPowerState() override { return POWER_STATE_ON; }
    void SetSystemPowerState(uint32_t) override { log.Add("set power state"); }
    void SetAudioPowerRequirement(bool pinned) override { log.Add(pinned ? "audio pinned" : "audio released"); }
    void ResetIdleTimer() override { log.Add("idle reset"); }
    void ReadPowerStatus(uint8_t& p, uint8_t& ac) override
    {
        log.Add("read power status");
        // Read at the time of the call, so a test can change both fields between two readings. The
        // default of 140 has to come out as 100 in the shell.
        p = percent, ac = acLineStatus;
    }
    bool DisplayPowerSupported() override { return true; }
    void SwitchDisplayPower(bool on) override { log.Add(on ? "display on" : "display off"); }
    // Called on the watcher's thread, so this entry can land anywhere among those of the main
    // thread. Tests that compare a whole order take it out first.
    bool RequestNotifications() override { return log.Add("watcher started"), true; }
    // The wait and the stop signal share one queue. No member puts a notification into it, so a
    // watcher here starts and ends but sees no power event.
    bool WaitNotification(PowerNotification& out) override { return queue.Wait(out); }
    void StopNotifications() override { log.Add("watcher ended"); }
    void Stop() override { queue.Stop(); }
    void ResetStop() override { queue.ResetStop(); }
    void UserActivity() override {}

private:
    CallLog& log;
    PowerQueue queue;
};

// Telephony without lines, writing into the shared log.
class RecordingTelephony final : public TelephonyService {
public:
    explicit RecordingTelephony(CallLog& log)
        : log(log)
    {
    }
    uint32_t Initialize(WideView name, uint32_t& lineCount, uint32_t&) override
    {
        // The time is part of the entry, so an expected order also fails when simulated time
        // passes before this step.
        log.Add("telephony up " + Utf8(name) + " at " + std::to_string(GetTickCount()));
        // With no lines reported there is none for the shell to open.
        lineCount = 0;
        return 0;
    }
    uint32_t NegotiateApiVersion(uint32_t, uint32_t, uint32_t, uint32_t&) override { return 1; }
    uint32_t OpenLine(uint32_t, uint32_t, uint32_t&) override { return 1; }
    void CloseLine(uint32_t) override {}
    void Shutdown() override { log.Add("telephony down at " + std::to_string(GetTickCount())); }
    uint32_t GetCallMediaMode(uint32_t, uint32_t&) override { return 1; }

private:
    CallLog& log;
};

// The shell on the simulated clock and loop, with every other subsystem
// replaced by hooks that write down what was asked of them. The main
// window's routing here is the same as the program's.
class ShellTest : public ::testing::Test {
protected:
    // Declared before the loop, which is built from it. The start is well above zero so that
    // displayOnTick = 0 lies 100 seconds back: a remote play/pause is then not taken for the press
    // that woke the device.
    SimClock clock {100000};
    SimMessageLoop loop {clock};
    SimClasses classes;
    // Must stay above power and telephony. They keep a reference to it, and members are destroyed
    // in reverse order.
    CallLog log;
    RecordingPower power {log};
    RecordingTelephony telephony {log};
    std::filesystem::path folder;

    void SetUp() override
    {
        SetClock(&clock);
        SetMessageLoop(&loop);
        // Start-up brings the MPRIS service up: keep it off any real bus.
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kiv-test-bus", 1);
        // The hooks and states below are globals of the whole test program, so each is set back by
        // hand; a value left by an earlier test would change this one.
        shellHooks = ShellHooks();
        settings = Settings();
        uiState = UiState();
        screen.suspended = false;
        viewMode = MusicList;
        displayOff = false;
        displayOnTick = 0;
        displayKeyOff = false;
        chargerState = 0;
        signalBars = 0;
        clockText.clear();
        for (uint8_t& icon : statusIcons)
            icon = 0;
        ResetShutDown();
        // Runs before the recording service is installed further down, so nothing it does reaches
        // this test's log.
        ShutdownTelephony();
        deviceHooks = DeviceHooks();
        deviceHooks.markScreenLive = [] { uiState.screenLive = true; };

        folder = std::filesystem::temp_directory_path() /
                 ("kiv-shell-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted run of the same test may have left, so stored files cannot
        // leak into this one.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "data");
        std::filesystem::create_directories(folder / "music");
        SetAppDataFolderOverride(Wide((folder / "data").string()));
        SetMusicFolderOverride(Wide((folder / "music").string()));
        UseSimRegistry();

        // The player host on the scriptable engine; its status writes show
        // where playback was paused or resumed.
        playerHooks = PlayerHostHooks();
        playerHooks.readEngineName = [](WideString& name) {
            name = u"sim";
            return true;
        };
        static CallLog* statusLog;
        // The lambda below captures nothing and finds the log through this static pointer. A
        // static is initialised once only, so it has to be pointed at each test's own log again.
        statusLog = &log;
        playerHooks.saveStatus = [](int32_t status) { statusLog->Add(status ? "paused" : "playing"); };
        paused = false;
        trackLoaded = true;
        restorePositionPending = false;
        positionSeconds = 0;
        if (createPlayer) {
            ASSERT_EQ(CreatePlayer(), 0);
            SetVolume(50);
            // Drops the calls made by creating the player and setting the volume, so a test can
            // compare the engine's whole list with its own calls.
            Engine().calls.clear();
        }

        Hook(shellHooks.NextTrack, "NextTrack");
        Hook(shellHooks.PreviousTrack, "PreviousTrack");
        Hook(shellHooks.ShuffleTrack, "ShuffleTrack");
        Hook(shellHooks.NextAlbum, "NextAlbum");
        Hook(shellHooks.PreviousAlbum, "PreviousAlbum");
        SetWindowClasses(&classes);
        SetPowerService(&power);
        SetTelephonyService(&telephony);
        displayOffSupported = true;
        keepAwakePeriod = 59000;
        RegisterWindowProc(MainWindowId, [](uint32_t, uint32_t message, WParam wParam, LParam lParam) -> LResult {
            return RouteMainWindow(message, wParam, lParam);
        });
    }

    void TearDown() override
    {
        // The player goes first, while the hooks, the loop and the clock are still in place; the
        // clock goes last. Afterwards the services, loop and clock no longer point at members of
        // this fixture, which is about to be destroyed.
        ReleasePlayer();
        playerHooks = PlayerHostHooks();
        SetAppDataFolderOverride(u"");
        SetMusicFolderOverride(u"");
        std::filesystem::remove_all(folder);
        UnregisterWindowProc(MainWindowId);
        UnregisterWindowProc(RemoteWindowId);
        shellHooks = ShellHooks();
        deviceHooks = DeviceHooks();
        SetTelephonyService(nullptr);
        SetPowerService(nullptr);
        SetWindowClasses(nullptr);
        SetMessageLoop(nullptr);
        SetClock(nullptr);
    }

    static LResult RouteMainWindow(uint32_t message, WParam wParam, LParam lParam)
    {
        switch (message) {
        case WM_KEYDOWN:
            OnKeyDown(uint32_t(wParam));
            return 0;
        case WM_KEYUP:
            OnKeyUp(uint32_t(wParam));
            return 0;
        case WM_COMMAND:
            OnCommand(wParam, lParam);
            return 0;
        case WM_TIMER:
            OnTimer(uint32_t(wParam));
            return 0;
        case WM_SETFOCUS:
            OnSetFocus();
            return 0;
        case WM_KILLFOCUS:
            OnKillFocus();
            return 0;
        // Both messages may arrive for one window. The second ShutDown then releases nothing, and
        // ResetShutDown in SetUp makes it work again for the next test.
        case WM_CLOSE:
        case WM_DESTROY:
            ShutDown();
            GetMessageLoop().PostQuit(0);
            return 0;
        default:
            OnPrivateMessage(message, wParam, lParam);
            return 0;
        }
    }

    // Read once, in SetUp, so a derived fixture has to clear it before calling ShellTest::SetUp.
    // Engine() must not be used then, as there is no player behind it.
    bool createPlayer = true;

    // The cast is not checked at run time. It holds because SetUp names "sim" as the engine before
    // the player is created.
    SimEngine& Engine() { return *static_cast<SimEngine*>(playerHost.player.get()); }
    int Volume() { return GetVolume(); }
    // A number the settings store wrote, or -1.
    int64_t StoredNumber(const char16_t* name)
    {
        uint32_t value = 0;
        // The result is wider than the stored number, so -1 cannot be confused with a real value,
        // not even 0xFFFFFFFF.
        return RegReadDword(HKEY_CURRENT_USER, u"Software\\Norvel\\KIV", name, &value) ? int64_t(value) : -1;
    }
    void Record(const std::string& call) { log.Add(call); }
    void Hook(std::function<void()>& hook, const std::string& name)
    {
        // The name is copied into the hook, but the fixture is held by pointer, so the hook must
        // be cleared before the fixture goes.
        hook = [this, name] { Record(name); };
    }
    // Sends a message to the main window as the loop would deliver it.
    void Send(uint32_t message, WParam wParam = 0, LParam lParam = 0)
    {
        // The handler has run by the time this returns, so its effects can be checked at once.
        // Posted messages and timers need the loop to run.
        SendMessage(MainWindowId, message, wParam, lParam);
    }
    void Press(uint32_t key)
    {
        Send(WM_KEYDOWN, key);
        Send(WM_KEYUP, key);
    }
    bool HasTimer(uint32_t id) { return loop.HasTimer(MainWindowId, id); }
    std::vector<std::string> TakeCalls() { return log.Take(); }
    bool NoCalls() { return log.Empty(); }
};

}  // namespace kiv
