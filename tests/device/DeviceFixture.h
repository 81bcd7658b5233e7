#pragma once

#include "device/DeviceHooks.h"
#include "platform/clock/Clock.h"
#include "platform/window/MessageLoop.h"

#include <gtest/gtest.h>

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
    LocalTime local {2026, 12, 22, 9, 5, 7, 2};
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
        posted.push_back({window, message, wParam, lParam});
    }
    void SetTimer(uint32_t window, uint32_t id, uint32_t period) override
    {
        std::lock_guard lock(mutex);
        timers[{window, id}] = period;
    }
    void KillTimer(uint32_t window, uint32_t id) override
    {
        std::lock_guard lock(mutex);
        timers.erase({window, id});
    }
    bool HasTimer(uint32_t window, uint32_t id) override
    {
        std::lock_guard lock(mutex);
        return timers.count({window, id}) != 0;
    }
    bool GetMessage(Message&) override { return false; }
    bool PeekMessage(Message&) override { return false; }
    void PostQuit(int) override {}
    int AddSource(int, uint32_t, std::function<void()>) override { return 0; }
    void RemoveSource(int) override {}

    // The period of a main-window timer, or 0 when it does not run.
    uint32_t Timer(uint32_t id)
    {
        std::lock_guard lock(mutex);
        auto found = timers.find({MainWindowId, id});
        return found == timers.end() ? 0 : found->second;
    }
};

// Registry values the device code reads, keyed "hive|key|name".
struct FakeRegistry {
    std::map<std::u16string, uint32_t> dwords;
    std::map<std::u16string, std::u16string> texts;

    static std::u16string Key(RegistryHive hive, const char16_t* key, const char16_t* name)
    {
        return std::u16string(hive == RegistryHive::LocalMachine ? u"HKLM|" : u"HKCU|") + key + u"|" + name;
    }
};

class DeviceTest : public ::testing::Test {
protected:
    ManualClock clock;
    RecordingLoop loop;
    static inline FakeRegistry* registry = nullptr;
    FakeRegistry values;
    static inline int togglePauses = 0, minimises = 0, backlightArms = 0, screenLiveMarks = 0;
    static inline bool paused = false, foreground = true;

    void SetUp() override
    {
        SetClock(&clock);
        SetMessageLoop(&loop);
        registry = &values;
        togglePauses = minimises = backlightArms = screenLiveMarks = 0;
        paused = false;
        foreground = true;
        deviceHooks = {};
        deviceHooks.isPaused = [] { return paused; };
        deviceHooks.togglePause = [] {
            ++togglePauses;
            paused = !paused;
        };
        deviceHooks.isForeground = [] { return foreground; };
        deviceHooks.minimiseMainWindow = [] { ++minimises; };
        deviceHooks.armBacklightTimers = [] { ++backlightArms; };
        deviceHooks.markScreenLive = [] { ++screenLiveMarks; };
        deviceHooks.readDword = [](RegistryHive hive, const char16_t* key, const char16_t* name, uint32_t& out) {
            auto found = registry->dwords.find(FakeRegistry::Key(hive, key, name));
            if (found == registry->dwords.end())
                return false;
            out = found->second;
            return true;
        };
        deviceHooks.readText = [](RegistryHive hive, const char16_t* key, const char16_t* name, size_t,
                                  std::u16string& out) {
            auto found = registry->texts.find(FakeRegistry::Key(hive, key, name));
            if (found == registry->texts.end())
                return false;
            out = found->second;
            return true;
        };
        deviceHooks.noServiceText = [] { return std::u16string(u"No Service"); };
        deviceHooks.flightModeText = [] { return std::u16string(u"Flight Mode"); };
    }

    void TearDown() override
    {
        deviceHooks = {};
        SetMessageLoop(nullptr);
        SetClock(nullptr);
    }
};

}  // namespace kiv::test
