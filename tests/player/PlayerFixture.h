#pragma once

#include "TestMessageLoop.h"

#include "platform/clock/Clock.h"
#include "player/PlayerHost.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace kiv::test {

class ManualClock final : public Clock {
public:
    uint32_t TickCount() override { return tick; }
    LocalTime Now() override { return { 2026, 1, 1, 12, 0, 0, 4 }; }
    void Sleep(uint32_t milliseconds) override { tick += milliseconds; }
    uint32_t tick = 100000;
};

// Puts the player's records back to their start-of-run values and wires
// every hook to a recorder, so each test sees what the host asked of the
// other subsystems.
class PlayerFixture : public ::testing::Test {
protected:
    void ResetPlaybackState()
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
        playerHooks.saveStatus = [this](int32_t value) { statusWrites.push_back(value); };
        playerHooks.saveCurrentTitle = [this](const WideString& title) { currentTitle = Utf8(title); };
        playerHooks.renderTrackText = [this](TrackTextPicture picture, const WideString& text, TextPictureStyle style) {
            pictures[picture] = Utf8(text);
            styles[picture] = style;
        };
        playerHooks.readTrackDisplayInfo = [this](const WideString& path, TrackTexts& texts) {
            auto found = tags.find(Utf8(path));
            if (found != tags.end()) {
                texts = found->second;
                return true;
            }
            WideString name = path.substr(path.rfind(u'/') + 1);
            texts.title = name.substr(0, name.size() >= 4 ? name.size() - 4 : 0);
            return false;
        };
        playerHooks.nextTrack = [this] { ++nextTrackCalls; };
        playerHooks.shuffleTrack = [this] { ++shuffleTrackCalls; };
    }

    // Takes every message that is waiting or due and reacts to it as the
    // main window does.
    void Pump()
    {
        Message message;
        while (loop.PeekMessage(message)) {
            if (message.message == WM_COMMAND) {
                commands.push_back(uint32_t(message.wParam));
                HandlePlayerCommand(uint32_t(message.wParam));
            } else if (message.message == WM_TIMER) {
                if (message.wParam == PositionTickerTimer)
                    positionSeconds = GetPositionSeconds();
                else
                    HandlePlayerTimer(uint32_t(message.wParam));
            }
        }
    }

    bool TimerRunning(uint32_t id) { return loop.HasTimer(MainWindowId, id); }

    TestMessageLoop loop;
    std::vector<int32_t> statusWrites;
    std::string currentTitle = "(unset)";
    std::map<TrackTextPicture, std::string> pictures;
    std::map<TrackTextPicture, TextPictureStyle> styles;
    std::map<std::string, TrackTexts> tags;
    std::vector<uint32_t> commands;
    int nextTrackCalls = 0;
    int shuffleTrackCalls = 0;
};

} // namespace kiv::test
