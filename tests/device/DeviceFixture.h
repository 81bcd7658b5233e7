#pragma once

#include "app/RunState.h"
#include "base/TimerIds.h"
#include "device/StatusListener.h"
#include "platform/clock/Clock.h"
#include "platform/display/sim/MemoryDisplay.h"
#include "platform/media/sim/SimEngine.h"
#include "platform/registry/Registry.h"
#include "platform/window/MessageLoop.h"
#include "player/PlaybackState.h"
#include "player/PlayerHost.h"
#include "render/Screen.h"
#include "render/ScreenWindow.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace kiv::test {

// A clock that only moves when told to.
class ManualClock final : public Clock {
public:
    uint32_t now = 1000;
    uint32_t TickCount() override { return now; }
    LocalTime Now() override { return local; }
    void Sleep(uint32_t ms) override { now += ms; }
    LocalTime local { 2026, 12, 22, 9, 5, 7, 2 };
};

// Records what the device code asks of the message loop.
class RecordingLoop final : public MessageLoop {
public:
    std::mutex mutex;
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> timers;
    std::vector<Message> posted;

    void Post(uint32_t window, uint32_t message, WParam wParam, LParam lParam) override
    {
        std::lock_guard lock(mutex);
        posted.push_back({ window, message, wParam, lParam });
    }
    void SetTimer(uint32_t window, uint32_t id, uint32_t period) override
    {
        std::lock_guard lock(mutex);
        timers[{ window, id }] = period;
    }
    void KillTimer(uint32_t window, uint32_t id) override
    {
        std::lock_guard lock(mutex);
        timers.erase({ window, id });
    }
    bool HasTimer(uint32_t window, uint32_t id) override
    {
        std::lock_guard lock(mutex);
        return timers.count({ window, id }) != 0;
    }
    bool GetMessage(Message&) override { return false; }
    bool PeekMessage(Message&) override { return false; }
    void PostQuit(int) override { }
    int AddSource(int, uint32_t, std::function<void()>) override { return 0; }
    void RemoveSource(int) override { }

    // The period of a main-window timer, or 0 when it does not run.
    uint32_t Timer(uint32_t id)
    {
        std::lock_guard lock(mutex);
        auto found = timers.find({ MainWindowId, id });
        return found == timers.end() ? 0 : found->second;
    }
};

// The device code with the real player host on the simulated engine, the
// simulated registry, a display in memory and a loop that records timers:
// what the device code does shows in their records.
class DeviceTest : public ::testing::Test, public StatusListener {
protected:
    ManualClock clock;
    RecordingLoop loop;
    MemoryDisplay display { 240, 320, 0 };
    SimEngine* engine = nullptr;
    int screenLiveMarks = 0; // clock texts that changed

    void SetUp() override
    {
        SetClock(&clock);
        SetMessageLoop(&loop);
        UseSimRegistry();
        RegWriteText(HKEY_CLASSES_ROOT, u"WMPlayer.OCX\\CLSID", u"", u"sim");
        ResetRunState();
        settings.offLcd = 30; // the display time-outs run when armed
        ReleasePlayer(); // a test may set up again for each of its cases
        ASSERT_EQ(CreatePlayer(), 0);
        engine = dynamic_cast<SimEngine*>(playerHost.player.get());
        ASSERT_NE(engine, nullptr);
        playback.trackLoaded = true;
        playback.paused = false;
        engine->calls.clear();
        screen.display = &display;
        display.focused = true;
        display.minimizes = 0;
        SetMainWindowForeground(true);
        statusListeners.Add(this);
    }

    void TearDown() override
    {
        statusListeners.Remove(this);
        screen.display = nullptr;
        ResetScreenWindow();
        ReleasePlayer();
        ResetRunState();
        SetMessageLoop(nullptr);
        SetClock(nullptr);
    }

    void OnClockTextChanged() override { ++screenLiveMarks; }

    // The values the device code reads, in the simulated registry.
    static void SetDword(HKEY hive, const char16_t* key, const char16_t* name, uint32_t value)
    {
        RegWriteDword(hive, key, name, value);
    }
    static void SetText(HKEY hive, const char16_t* key, const char16_t* name, const std::u16string& text)
    {
        RegWriteText(hive, key, name, text);
    }
    // Forgets every value written so far (the engine named stays).
    static void ClearValues()
    {
        UseSimRegistry();
        RegWriteText(HKEY_CLASSES_ROOT, u"WMPlayer.OCX\\CLSID", u"", u"sim");
    }

    // How often the player was paused or played again since the set-up.
    int TogglePauses() const
    {
        return int(std::count_if(engine->calls.begin(), engine->calls.end(),
            [](const std::string& call) { return call == "pause" || call == "play"; }));
    }
    int Minimises() const { return display.minimizes; }
    // Whether the display time-outs were started (they need "OffLCD").
    bool BacklightArmed() { return loop.Timer(TimerBatteryDisplay) != 0; }
};

} // namespace kiv::test
