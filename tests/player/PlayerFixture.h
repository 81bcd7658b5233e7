#pragma once

#include "TestAudioFiles.h"
#include "app/RunState.h"
#include "base/TimerIds.h"

#include "library/LibraryListener.h"
#include "library/LibraryLists.h"
#include "library/PlayOrder.h"
#include "library/PlayPosition.h"
#include "platform/clock/Clock.h"
#include "platform/registry/Registry.h"
#include "platform/window/MessageLoop.h"
#include "player/PlayerHost.h"
#include "player/PlayerListener.h"
#include "player/SystemVersion.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kiv::test {

// Puts the player's records back to their start-of-run values, gives the
// test an empty registry naming the engine, and wires every hook to a
// recorder, so each test sees what the host asked of the other subsystems.
// The main window's procedure reacts to the player's commands and timers
// as the program's does.
class PlayerFixture : public ::testing::Test, public PlayerListener {
protected:
    void PreparePlayer(MessageLoop& loop, const char16_t* engine)
    {
        SetMessageLoop(&loop);
        UseSimRegistry();
        // Where the current track's embedded picture goes.
        setenv("KIV_HOME", programFolder.Path().c_str(), 1);
        RegWriteText(HKEY_CLASSES_ROOT, u"WMPlayer.OCX\\CLSID", u"", engine);
        ResetPlaybackState();
        InstallRecorders();
        RegisterWindowProc(MainWindowId, [this](uint32_t, uint32_t message, WParam wParam, LParam) -> LResult {
            if (message == WM_COMMAND) {
                commands.push_back(uint32_t(wParam));
                OnCommand(uint32_t(wParam));
                HandlePlayerCommand(uint32_t(wParam));
            } else if (message == WM_TIMER) {
                if (wParam == TimerPosition)
                    playback.positionSeconds = GetPositionSeconds();
                else
                    HandlePlayerTimer(uint32_t(wParam));
            }
            return 0;
        });
    }

    // The real GStreamer engine on a real loop, with a heartbeat timer that
    // wakes the loop now and then, so that a wait can end.
    static constexpr uint32_t HeartbeatTimer = 4242;

    void StartRealEngine(MessageLoop& loop)
    {
        setenv("KIV_AUDIO_SINK", "fakesink sync=true", 0);
        SetClock(nullptr);
        PreparePlayer(loop, u"playbin");
        ASSERT_EQ(CreatePlayer(), 0);
        ASSERT_TRUE(ApplyPlayerSettings());
        SetTimer(MainWindowId, HeartbeatTimer, 50);
    }

    void StopRealEngine()
    {
        KillTimer(MainWindowId, HeartbeatTimer);
        ReleaseAll();
    }

    void ReleaseAll()
    {
        ReleasePlayer();
        UnregisterWindowProc(MainWindowId);
        SetMessageLoop(nullptr);
        unsetenv("KIV_HOME");
        ResetRunState();
        active = nullptr;
    }

    virtual void OnCommand(uint32_t) { }

    static void ResetPlaybackState() { ResetRunState(); }

    // The fixture listens to the player as the screens and the play order
    // do, and records what it is told.
    void InstallRecorders()
    {
        playerListeners.Clear();
        playerListeners.Add(this);
        ResetPlayPosition();
        libraryLists.playList.clear();
        active = this;
    }

    void OnTrackText(TrackTextPicture picture, const WideString& text, TextPictureStyle style) override
    {
        pictures[picture] = Utf8(text);
        styles[picture] = style;
    }
    void OnTrackTextsChanged() override { ++centred; }
    void OnTimeShown(int32_t seconds) override { timeTextsAt = seconds; }

    // The real play order moves through playList; each move it makes when
    // a track is over is counted, with the track it started.
    void OnTrackFinished() override { MoveOnFromFinishedTrack(); }
    // The play order queues what follows, as in the program.
    void OnTrackPlaying() override { playOrderPlayerListener.OnTrackPlaying(); }
    virtual void MoveOnFromFinishedTrack()
    {
        ++nextTrackCalls;
        playOrderPlayerListener.OnTrackFinished();
        orderStarts.push_back(Utf8(playPosition.currentTrack));
    }

    static void UsePlayList(const std::vector<WideString>& paths)
    {
        libraryLists.playList = paths;
        ResetPlayPosition();
        MoveCurrentTrack(0);
    }

    // What the settings writers stored; -1 or "(none)" when nothing was.
    static int32_t StoredStatus()
    {
        uint32_t value = 0;
        return RegReadDword(HKEY_CURRENT_USER, u"Software\\Norvel\\KIV", u"Status", &value) ? int32_t(value) : -1;
    }
    static std::string StoredCurrentTitle()
    {
        WideString text;
        return RegReadText(HKEY_CURRENT_USER, u"Software\\Norvel\\KIV", u"CurrentTitle", &text) ? Utf8(text) : "(none)";
    }

    // Runs a real loop until done says so; false when patienceMs ran out first.
    static bool RunLoopUntil(MessageLoop& loop, int patienceMs, const std::function<bool()>& done)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            Message message;
            if (loop.GetMessage(message))
                DispatchMessage(message);
        }
        return true;
    }

    static bool TimerRunning(uint32_t id) { return GetMessageLoop().HasTimer(MainWindowId, id); }

    std::map<TrackTextPicture, std::string> pictures;
    std::map<TrackTextPicture, TextPictureStyle> styles;
    TempFolder programFolder;
    std::vector<uint32_t> commands;
    int centred = 0; // the track texts' positions recomputed
    int32_t timeTextsAt = -1; // the last position the times were shown for
    int nextTrackCalls = 0; // starts the play order asked for
    std::vector<std::string> orderStarts;
    static inline PlayerFixture* active = nullptr;
};

} // namespace kiv::test
