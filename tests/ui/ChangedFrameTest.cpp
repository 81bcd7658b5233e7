#include "TouchFixture.h"

#include "base/TimerIds.h"
#include "base/ViewMode.h"
#include "device/Status.h"
#include "device/StatusValues.h"
#include "media/NowPlayingArt.h"
#include "player/PlaybackState.h"
#include "render/Layout.h"
#include "render/RenderText.h"
#include "render/Screen.h"
#include "settings/Settings.h"
#include "ui/ComposedFrame.h"
#include "ui/Kinetic.h"
#include "ui/RedrawScreen.h"
#include "ui/ScreenChanged.h"
#include "ui/TimeTexts.h"
#include "ui/UiState.h"
#include "ui/WaitIndicator.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace kiv::test {
namespace {

// The UI tick skips the compose while nothing on screen changes. A change
// that comes without an animation, and here without any message either, is
// on the very next frame, and the ticks after it skip again.
class ChangedFrameTest : public TouchTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override { SetUpTouch(GetParam().first, GetParam().second); }

    // One UI tick, as the timer runs it.
    void Tick()
    {
        clock.Advance(uiTickPeriod);
        RedrawChangedScreen();
        KineticStep();
    }
    // Ticks until the fades have ended and a tick presents nothing.
    void Settle()
    {
        for (int i = 0; i < 40; ++i) {
            const int presented = display->presentCount;
            Tick();
            if (display->presentCount == presented)
                return;
        }
        ADD_FAILURE() << "the screen never settled";
    }
};

struct Change {
    const char* what;
    std::function<void()> make;
    bool backToBefore; // the change undoes what was drawn over the frame
};

TEST_P(ChangedFrameTest, AChangeWithoutAnimationShowsOnTheNextFrame)
{
    LoadDemoTrack(5, 1);
    LoadDemoArt(true);
    viewMode = NowPlaying;
    uiState.detailsShown = true; // the time texts and the position bar
    uiState.firstShowPending = false;
    SimClock& clock = this->clock;
    const Change changes[] = {
        { "the position tick: a second on",
            [] {
                playback.positionSeconds += 1;
                UpdateTimeTexts(playback.positionSeconds);
            },
            false },
        { "the battery, from the power watcher's thread", [] { std::thread([] { SetBatteryState(15, 0); }).join(); },
            false },
        { "the volume", [] { settings.musicVolume = 20; }, false },
        { "paused", [] { playback.paused = true; }, false },
        { "the repeat toggle", [] { settings.repeatAlbum = 1; }, false },
        { "a status icon", [] { statusValues.statusIcons[3] = 6; }, false },
        { "the clock",
            [] {
                statusValues.clockText = u"12:35";
                RenderText(statusValues.imgClockText, &screen, layoutMetrics.textSize, 400, 0xFFFFFF,
                    statusValues.clockText, DtSingleLine, 0, 0, 0);
            },
            false },
        { "another cover, marked as it arrives",
            [] {
                Image& art = nowPlayingArt.imgArt;
                for (int i = 0; i < art.width * art.height; ++i)
                    art.pixels[i] = uint16_t(~art.pixels[i]);
                MarkScreenChanged();
            },
            false },
        { "the wait indication drawn over the frame, then over",
            [&clock] {
                ShowWaitIndicator(true);
                clock.Advance(200);
                ShowWaitIndicator(true);
                ShowWaitIndicator(false);
            },
            true },
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        Settle();
        const int presented = display->presentCount;
        for (int i = 0; i < 5; ++i)
            Tick();
        EXPECT_EQ(display->presentCount, presented) << "ticks with nothing new present nothing";
        const std::vector<uint16_t> before = display->Picture();

        change.make();
        const int drawnMeanwhile = display->presentCount - presented;
        Tick();
        EXPECT_EQ(display->presentCount, presented + drawnMeanwhile + 1) << "the next tick presents";
        const std::vector<uint16_t> shown = display->Picture();
        if (change.backToBefore)
            EXPECT_EQ(shown, before);
        else
            EXPECT_NE(shown, before);
        // What that tick showed is what a full compose shows.
        RedrawScreen();
        EXPECT_EQ(display->Picture(), shown);
    }
    Settle();
}

// Even a change that nothing marks and no compared value names is on
// screen a second later at the latest.
TEST_P(ChangedFrameTest, AnUnseenChangeShowsWithinASecond)
{
    LoadDemoTrack(5, 1);
    LoadDemoArt(true);
    viewMode = NowPlaying;
    Settle();
    const std::vector<uint16_t> before = display->Picture();
    Image& art = nowPlayingArt.imgArt;
    for (int i = 0; i < art.width * art.height; ++i)
        art.pixels[i] = uint16_t(~art.pixels[i]);
    int ticks = 0;
    while (display->Picture() == before && ticks < 100) {
        Tick();
        ++ticks;
    }
    EXPECT_LE(ticks * int(uiTickPeriod), int(kLongestSkipMs) + int(uiTickPeriod));
}

// The scripted runs' check: a tick that skipped although its frame would
// have changed is a fault, and the changed frame is shown all the same.
TEST_P(ChangedFrameTest, TheCheckCountsASkippedTickThatWouldHaveChangedTheFrame)
{
    LoadDemoTrack(5, 1);
    LoadDemoArt(true);
    viewMode = NowPlaying;
    SetSkippedFrameCheck(true);
    Settle();
    for (int i = 0; i < 3; ++i)
        Tick();
    EXPECT_EQ(SkippedFrameFaults(), 0) << "ticks that had nothing to draw";

    const std::vector<uint16_t> before = display->Picture();
    Image& art = nowPlayingArt.imgArt;
    for (int i = 0; i < art.width * art.height; ++i)
        art.pixels[i] = uint16_t(~art.pixels[i]); // unmarked, and no compared value changes
    Tick();
    EXPECT_EQ(SkippedFrameFaults(), 1);
    EXPECT_NE(display->Picture(), before);
    SetSkippedFrameCheck(false);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ChangedFrameTest, ::testing::Values(std::pair { 240, 320 }, std::pair { 480, 640 }),
    [](const auto& info) { return std::to_string(info.param.first) + "x" + std::to_string(info.param.second); });

} // namespace
} // namespace kiv::test
