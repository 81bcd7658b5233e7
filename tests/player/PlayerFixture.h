#pragma once

#include "base/TimerIds.h"
#include "TestAudioFiles.h"

#include "library/LibraryHooks.h"
#include "library/LibraryLists.h"
#include "library/PlayPosition.h"
#include "media/ArtHooks.h"
#include "platform/clock/Clock.h"
#include "platform/registry/Registry.h"
#include "platform/window/MessageLoop.h"
#include "player/PlayerHost.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace kiv::test {

// Puts the player's records back to their start-of-run values, gives the
// test an empty registry naming the engine, and wires every hook to a
// recorder, so each test sees what the host asked of the other subsystems.
// The main window's procedure reacts to the player's commands and timers
// as the program's does.
class PlayerFixture : public ::testing::Test {
protected:
    void PreparePlayer(MessageLoop& loop, const char16_t* engine)
    {
        SetMessageLoop(&loop);
        UseSimRegistry();
        // Where the current track's embedded picture goes.
        artHooks.programFolder = Wide(programFolder.Path());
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
                    positionSeconds = GetPositionSeconds();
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
        playerHooks = PlayerHostHooks {};
        playOrderHooks = PlayOrderHooks {};
        artHooks.programFolder.clear();
        playList.clear();
        ResetPlayPosition();
        active = nullptr;
    }

    virtual void OnCommand(uint32_t) { }

    static void ResetPlaybackState()
    {
        paused = false;
        trackLoaded = false;
        positionSeconds = 0;
        durationSeconds = 0;
        resumePosition = 0;
        restorePositionPending = false;
        playingToggle = 0;
        useMediaMetadata = false;
        trackStartTick = 0;
        trackJustStarted = false;
        seekNumber = 0;
        settings = Settings {};
    }

    void InstallRecorders()
    {
        playerHooks = PlayerHostHooks {};
        playerHooks.renderTrackText = [this](TrackTextPicture picture, const WideString& text, TextPictureStyle style) {
            pictures[picture] = Utf8(text);
            styles[picture] = style;
        };
        // The real play order moves through playList; its starts are
        // counted on their way to the player.
        ResetPlayPosition();
        playList.clear();
        active = this;
        playOrderHooks.isPaused = [] { return paused; };
        playOrderHooks.dropPendingStart = [] { restorePositionPending = false; };
        playOrderHooks.startTrack = [](const WideString& path, int32_t startSeconds, bool startPaused) {
            return active->StartFromPlayOrder(path, startSeconds, startPaused);
        };
    }

    // Every move of the play order lands here.
    virtual int StartFromPlayOrder(const WideString& path, int32_t startSeconds, bool startPaused)
    {
        ++nextTrackCalls;
        orderStarts.push_back(Utf8(path));
        return StartTrack(path, startSeconds, startPaused);
    }

    static void UsePlayList(const std::vector<WideString>& paths)
    {
        playList = paths;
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

    static bool TimerRunning(uint32_t id) { return GetMessageLoop().HasTimer(MainWindowId, id); }

    std::map<TrackTextPicture, std::string> pictures;
    std::map<TrackTextPicture, TextPictureStyle> styles;
    TempFolder programFolder;
    std::vector<uint32_t> commands;
    int nextTrackCalls = 0; // starts the play order asked for
    std::vector<std::string> orderStarts;
    static inline PlayerFixture* active = nullptr;
};

} // namespace kiv::test
