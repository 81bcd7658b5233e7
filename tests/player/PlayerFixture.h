#pragma once

#include "platform/registry/Registry.h"
#include "platform/window/MessageLoop.h"
#include "player/PlayerHost.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>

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
        RegWriteText(HKEY_CLASSES_ROOT, u"WMPlayer.OCX\\CLSID", u"", engine);
        ResetPlaybackState();
        InstallRecorders();
        RegisterWindowProc(MainWindowId, [this](uint32_t, uint32_t message, WParam wParam, LParam) -> LResult {
            if (message == WM_COMMAND) {
                commands.push_back(uint32_t(wParam));
                OnCommand(uint32_t(wParam));
                HandlePlayerCommand(uint32_t(wParam));
            } else if (message == WM_TIMER) {
                if (wParam == PositionTickerTimer)
                    positionSeconds = GetPositionSeconds();
                else
                    HandlePlayerTimer(uint32_t(wParam));
            }
            return 0;
        });
    }

    void ReleaseAll()
    {
        ReleasePlayer();
        UnregisterWindowProc(MainWindowId);
        SetMessageLoop(nullptr);
        playerHooks = PlayerHostHooks {};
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
        settings = Settings {};
    }

    void InstallRecorders()
    {
        playerHooks = PlayerHostHooks {};
        playerHooks.renderTrackText = [this](TrackTextPicture picture, const WideString& text, TextPictureStyle style) {
            pictures[picture] = Utf8(text);
            styles[picture] = style;
        };
        playerHooks.readTrackDisplayInfo = [this](const WideString& path, TrackInfo& info) {
            auto found = tags.find(Utf8(path));
            if (found != tags.end()) {
                info = found->second;
                return true;
            }
            WideString name = path.substr(path.rfind(u'/') + 1);
            info.title = name.substr(0, name.size() >= 4 ? name.size() - 4 : 0);
            return false;
        };
        playerHooks.nextTrack = [this] { ++nextTrackCalls; };
        playerHooks.shuffleTrack = [this] { ++shuffleTrackCalls; };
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

    static TrackInfo Tags(const WideString& title, const WideString& artist, const WideString& album)
    {
        TrackInfo info;
        info.title = title;
        info.artist = artist;
        info.album = album;
        return info;
    }

    static bool TimerRunning(uint32_t id) { return GetMessageLoop().HasTimer(MainWindowId, id); }

    std::map<TrackTextPicture, std::string> pictures;
    std::map<TrackTextPicture, TextPictureStyle> styles;
    std::map<std::string, TrackInfo> tags;
    std::vector<uint32_t> commands;
    int nextTrackCalls = 0;
    int shuffleTrackCalls = 0;
};

} // namespace kiv::test
