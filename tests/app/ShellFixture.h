#pragma once

#include "app/Commands.h"
#include "app/Focus.h"
#include "app/Keys.h"
#include "app/MainWindow.h"
#include "app/PrivateMessages.h"
#include "app/RemoteControl.h"
#include "app/RunState.h"
#include "app/ShutDown.h"
#include "app/Timers.h"
#include "app/Wiring.h"
#include "base/ViewMode.h"
#include "device/DisplayState.h"
#include "device/Power.h"
#include "device/Status.h"
#include "device/StatusListener.h"
#include "device/StatusValues.h"
#include "device/Telephony.h"
#include "library/LibraryListener.h"
#include "library/LibraryLists.h"
#include "library/PlayPosition.h"
#include "media/ArtListener.h"
#include "platform/classes/sim/SimClasses.h"
#include "platform/clock/sim/SimClock.h"
#include "platform/display/Display.h"
#include "platform/display/sim/MemoryDisplay.h"
#include "platform/media/sim/SimEngine.h"
#include "platform/power/PowerQueue.h"
#include "platform/power/PowerService.h"
#include "platform/registry/Registry.h"
#include "platform/storage/Storage.h"
#include "platform/telephony/TelephonyService.h"
#include "platform/window/sim/SimMessageLoop.h"
#include "player/PlaybackState.h"
#include "player/PlayerHost.h"
#include "player/PlayerListener.h"
#include "render/Layout.h"
#include "render/Screen.h"
#include "settings/Settings.h"
#include "ui/TimeTexts.h"
#include "ui/UiState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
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
        return std::exchange(calls, {});
    }
    int Count(const std::string& call)
    {
        std::lock_guard lock(mutex);
        return int(std::count(calls.begin(), calls.end(), call));
    }
    bool Empty()
    {
        std::lock_guard lock(mutex);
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
    uint8_t percent = 140; // some batteries report more than 100
    uint8_t acLineStatus = 3;

    void SetUnattendedMode(bool on) override { log.Add(on ? "unattended on" : "unattended off"); }
    uint32_t GetSystemPowerState() override { return POWER_STATE_ON; }
    void SetSystemPowerState(uint32_t) override { log.Add("set power state"); }
    void SetAudioPowerRequirement(bool pinned) override { log.Add(pinned ? "audio pinned" : "audio released"); }
    void ResetIdleTimer() override { log.Add("idle reset"); }
    void ReadPowerStatus(uint8_t& p, uint8_t& ac) override
    {
        log.Add("read power status");
        p = percent, ac = acLineStatus;
    }
    bool DisplayPowerSupported() override { return true; }
    void SwitchDisplayPower(bool on) override { log.Add(on ? "display on" : "display off"); }
    bool RequestNotifications() override { return log.Add("watcher started"), true; }
    bool WaitNotification(PowerNotification& out) override { return queue.Wait(out); }
    void StopNotifications() override { log.Add("watcher ended"); }
    void Stop() override { queue.Stop(); }
    void ResetStop() override { queue.ResetStop(); }
    void UserActivity() override { }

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
    uint32_t Initialize(WideView name, uint32_t& count, uint32_t&) override
    {
        log.Add("telephony up " + Utf8(name) + " at " + std::to_string(GetTickCount()));
        count = 0;
        return 0;
    }
    uint32_t NegotiateApiVersion(uint32_t, uint32_t, uint32_t, uint32_t&) override { return 1; }
    uint32_t OpenLine(uint32_t, uint32_t, uint32_t&) override { return 1; }
    void CloseLine(uint32_t) override { }
    void Shutdown() override { log.Add("telephony down at " + std::to_string(GetTickCount())); }
    uint32_t GetCallMediaMode(uint32_t, uint32_t&) override { return 1; }

private:
    CallLog& log;
};

// The engine the player host made, with every call written into the shared
// log as well, so the player's steps show in their place among the others.
class LoggingEngine final : public MediaEngine {
public:
    LoggingEngine(std::unique_ptr<MediaEngine> inner, CallLog& log)
        : inner(std::move(inner))
        , log(log)
    {
    }
    WideString VersionInfo() override { return inner->VersionInfo(); }
    bool Advise(MediaEventSink* sink) override { return inner->Advise(sink); }
    void Unadvise() override { log.Add("engine unadvise"), inner->Unadvise(); }
    bool SetUrl(const WideString& path) override
    {
        opening = true;
        return inner->SetUrl(path);
    }
    void SetNextUrl(const WideString& path) override { inner->SetNextUrl(path); }
    void SetAutoStart(bool value) override { inner->SetAutoStart(value); }
    int32_t GetPlayState() override { return inner->GetPlayState(); }
    // The play that a track's start makes is told as the start itself.
    void Play() override
    {
        if (!std::exchange(opening, false))
            log.Add("playing");
        inner->Play();
    }
    void Pause() override
    {
        opening = false;
        log.Add("paused");
        inner->Pause();
    }
    void Stop() override { log.Add("engine stop"), inner->Stop(); }
    double GetCurrentPosition() override { return inner->GetCurrentPosition(); }
    void SetCurrentPosition(double seconds) override { inner->SetCurrentPosition(seconds); }
    int32_t GetPlaylistCount() override { return inner->GetPlaylistCount(); }
    double GetDuration() override { return inner->GetDuration(); }
    WideString GetItemInfo(const WideString& attribute) override { return inner->GetItemInfo(attribute); }
    int32_t GetVolume() override { return inner->GetVolume(); }
    void SetVolume(int32_t volume) override { inner->SetVolume(volume); }
    void SetReplayGain(ReplayGainMode mode, double preampDb, bool preventClipping) override
    {
        inner->SetReplayGain(mode, preampDb, preventClipping);
    }
    std::string TakeErrorText() override { return inner->TakeErrorText(); }
    void Close() override { log.Add("engine close"), inner->Close(); }
    // A track's start is over: a play from now on is a play of its own.
    void StartDone() { opening = false; }

private:
    std::unique_ptr<MediaEngine> inner;
    CallLog& log;
    bool opening = false;
};

// The shell on the simulated clock and loop, wired as the program wires it,
// with the platform's simulated services (registry, engine, power,
// telephony, window classes, a display in memory) writing down what was
// asked of them.
class ShellTest : public ::testing::Test {
protected:
    SimClock clock { 100000 };
    SimMessageLoop loop { clock };
    SimClasses classes;
    CallLog log;
    RecordingPower power { log };
    RecordingTelephony telephony { log };
    std::filesystem::path folder;

    void SetUp() override
    {
        SetClock(&clock);
        SetMessageLoop(&loop);
        // Start-up brings the MPRIS service up: keep it off any real bus.
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kiv-test-bus", 1);
        ResetRunState();
        CloseScreen(screen);
        screen = Screen();
        DestroyImage(imgElapsedText);
        // The clock timer starts with the periodic timers only.
        loop.onSetTimer = [this](uint32_t, uint32_t id, uint32_t) {
            if (id == TimerClock)
                Record("StartPeriodicTimers");
        };
        ShutdownTelephony();
        // The program's own listeners, as start-up wires them.
        WireSubsystems();
        playerListeners.Add(&starts);

        folder = std::filesystem::temp_directory_path()
            / ("kiv-shell-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "data");
        std::filesystem::create_directories(folder / "music");
        SetAppDataFolderOverride(Wide((folder / "data").string()));
        SetMusicFolderOverride(Wide((folder / "music").string()));
        UseSimRegistry();

        // The player host on the scriptable engine (the simulated
        // registry names it), watched so that play and pause show.
        playback.paused = false;
        playback.trackLoaded = true;
        playback.restorePositionPending = false;
        playback.positionSeconds = 0;
        if (createPlayer) {
            ASSERT_EQ(CreatePlayer(), 0);
            WatchEngine();
            SetVolume(50);
            Engine().calls.clear();
        }

        SetUpPlayList();
        setenv("KIV_HOME", folder.c_str(), 1); // lang.ini and the rest of the program folder

        // The display: in memory, each presented frame written down.
        static CallLog* frames;
        frames = &log;
        SetDisplayOpener([](DisplayBackEnd backEnd, uint32_t window) -> std::unique_ptr<Display> {
            if (backEnd != WindowBackEnd || !displayWorks)
                return nullptr;
            auto display = std::make_unique<MemoryDisplay>(240, 320, window);
            display->onFrame = [](MemoryDisplay&) { frames->Add("frame"); };
            return display;
        });
        displayWorks = true;
        GetDisplayOptions().width = 240; // the phone's standard display
        GetDisplayOptions().height = 320;
        ResetMainWindow();
        mainWindow = MainWindowId;
        EnableMainWindow(true); // as after the first paint: it takes input
        SetWindowClasses(&classes);
        SetPowerService(&power);
        SetTelephonyService(&telephony);
        displayState.displayOffSupported = true;
        powerState.keepAwakePeriod = 59000;
        // The program's own main window procedure.
        RegisterWindowProc(MainWindowId, MainWindowProc);
    }

    void TearDown() override
    {
        CloseScreen(screen);
        SetDisplayOpener({});
        GetDisplayOptions() = DisplayOptions();
        unsetenv("KIV_HOME");
        ReleasePlayer();
        SetAppDataFolderOverride(u"");
        SetMusicFolderOverride(u"");
        std::filesystem::remove_all(folder);
        UnregisterWindowProc(MainWindowId);
        ForgetRemoteControlWindow(); // it lives for the process, on this test's endpoints
        ResetRunState();
        SetRegistryReadWatch({});
        SetTelephonyService(nullptr);
        SetPowerService(nullptr);
        SetWindowClasses(nullptr);
        SetMessageLoop(nullptr);
        SetClock(nullptr);
    }

    bool createPlayer = true;
    static inline bool displayWorks = true;

    SimEngine* simEngine = nullptr;
    SimEngine& Engine() { return *simEngine; }
    // Wraps the engine the player host made, so its calls show in the log.
    void WatchEngine()
    {
        ASSERT_TRUE(playerHost.player);
        simEngine = dynamic_cast<SimEngine*>(playerHost.player.get());
        ASSERT_TRUE(simEngine);
        playerHost.player = std::make_unique<LoggingEngine>(std::move(playerHost.player), log);
    }
    int Volume() { return GetVolume(); }
    // A number the settings store wrote, or -1.
    int64_t StoredNumber(const char16_t* name)
    {
        uint32_t value = 0;
        return RegReadDword(HKEY_CURRENT_USER, u"Software\\Norvel\\KIV", name, &value) ? int64_t(value) : -1;
    }

    // Three albums on disk; the play order stands on the second track of
    // the first, so each move starts a track of its own.
    static constexpr const char* nextTrack = "start B/1.mp3";
    static constexpr const char* previousTrack = "start A/1.mp3";
    static constexpr const char* nextAlbum = "start B/1.mp3";
    static constexpr const char* previousAlbum = "start C/1.mp3";
    void SetUpPlayList()
    {
        std::vector<std::string> names = { "A/1.mp3", "A/2.mp3", "B/1.mp3", "C/1.mp3" };
        libraryLists.playList.clear();
        libraryLists.albumList.clear();
        for (const std::string& name : names) {
            std::filesystem::path path = folder / "music" / name;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path) << "";
            libraryLists.playList.push_back(Wide(path.string()));
        }
        for (const char* album : { "A", "B", "C" })
            libraryLists.albumList.push_back(Wide((folder / "music" / album).string()));
        playPosition.currentIndex = 1;
        playPosition.currentTrack = libraryLists.playList[1];
        playPosition.albumTracks = { WideString(libraryLists.playList[0]), WideString(libraryLists.playList[1]) };
        playPosition.currentRow = 1;
    }
    // Every track the player starts, named below the music folder.
    struct StartRecorder final : PlayerListener {
        ShellTest& test;
        explicit StartRecorder(ShellTest& owner)
            : test(owner)
        {
        }
        void OnTrackStarted(const WideString& path, int32_t, bool) override
        {
            std::string music = (test.folder / "music").string() + "/";
            std::string name = Utf8(path);
            test.Record("start " + (name.rfind(music, 0) == 0 ? name.substr(music.size()) : name));
            if (auto* logging = dynamic_cast<LoggingEngine*>(playerHost.player.get()))
                logging->StartDone();
        }
    } starts { *this };
    // A shuffle starts some other track of the play list.
    void ExpectShuffled()
    {
        std::vector<std::string> seen = TakeCalls();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].rfind("start ", 0), 0u) << seen[0];
        EXPECT_NE(seen[0], "start A/2.mp3");
    }
    // Consecutive presented frames as one entry.
    static std::vector<std::string> Frames(std::vector<std::string> calls)
    {
        std::vector<std::string> out;
        int run = 0;
        for (size_t i = 0; i <= calls.size(); ++i) {
            if (i < calls.size() && calls[i] == "frame") {
                ++run;
                continue;
            }
            if (run)
                out.push_back(std::to_string(run) + " frames");
            run = 0;
            if (i < calls.size())
                out.push_back(calls[i]);
        }
        return out;
    }

    void Record(const std::string& call) { log.Add(call); }
    void Hook(std::function<void()>& hook, const std::string& name)
    {
        hook = [this, name] { Record(name); };
    }
    // Sends a message to the main window as the loop would deliver it.
    void Send(uint32_t message, WParam wParam = 0, LParam lParam = 0)
    {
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

} // namespace kiv
