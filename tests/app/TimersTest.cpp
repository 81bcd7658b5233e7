/*
 * Runs the main window's timers and checks what each one changes. A test either sends WM_TIMER
 * itself, which runs one handler at once, or arms a timer and lets loop.RunFor deliver it when
 * due. Results are read from shared state such as displayState and playback, from HasTimer, and
 * from the call log that TakeCalls returns and empties. Set-up steps can log calls too, so the log
 * is drained before the step under test.
 */
#include "ShellFixture.h"
#include "base/TimerIds.h"
#include "media/AlbumRing.h"
#include "ui/TouchState.h"

namespace kiv {
namespace {

using TimersTest = ShellTest;

TEST_F(TimersTest, PeriodicTimersStartAndStopTogetherExceptKeepAwake)
{
    // Both time-outs must be above zero, or the two display timers would not be started and the
    // first loop would fail.
    settings.offLcd = 25;
    settings.acOffLcd = 60;
    StartPeriodicTimers();
    for (uint32_t id : { TimerUiTick, TimerClock, TimerKeepAwake, TimerBatteryDisplay, TimerPowerDisplay })
        EXPECT_TRUE(HasTimer(id)) << id;
    StopPeriodicTimers();
    for (uint32_t id : { TimerUiTick, TimerClock, TimerBatteryDisplay, TimerPowerDisplay })
        EXPECT_FALSE(HasTimer(id)) << id;
    EXPECT_TRUE(HasTimer(TimerKeepAwake));
}

TEST_F(TimersTest, OffLcdZeroNeverSwitchesTheDisplayOff)
{
    settings.offLcd = 0;
    settings.acOffLcd = 0;
    StartPeriodicTimers();
    EXPECT_FALSE(HasTimer(TimerBatteryDisplay));
    EXPECT_FALSE(HasTimer(TimerPowerDisplay));
    loop.RunFor(10 * 60 * 1000);
    EXPECT_FALSE(displayState.displayOff);
}

TEST_F(TimersTest, OffLcd25SwitchesOff25SecondsAfterTheLastKey)
{
    settings.offLcd = 25;
    Send(WM_SETFOCUS); // in front
    StartPeriodicTimers();
    // The key arrives at 20000 and moves the switch-off from 25000 to 45000. The checks fall on
    // either side of that: still on at 44900, off at 45100.
    loop.RunFor(20000);
    PostMessage(MainWindowId, WM_KEYDOWN, 0x41, 0); // restarts the time-out
    loop.RunFor(24900);
    EXPECT_FALSE(displayState.displayOff);
    loop.RunFor(200);
    EXPECT_TRUE(displayState.displayOff);
    EXPECT_FALSE(HasTimer(TimerBatteryDisplay)); // one-shot until the next input
}

TEST_F(TimersTest, DisplayTimeoutsNeedPlayingForegroundAndTheirPowerSource)
{
    struct Case {
        uint32_t timer;
        uint8_t charger;
        bool paused, foreground, alreadyOff;
        bool switchesOff;
    };
    // Each row that expects no switch-off differs from an accepting row of the same timer in just
    // one condition, so a failure points to that condition.
    const Case cases[] = {
        { TimerBatteryDisplay, 0, false, true, false, true }, { TimerBatteryDisplay, 1, false, true, false, false },
        { TimerBatteryDisplay, 0, true, true, false, false }, { TimerBatteryDisplay, 0, false, false, false, false },
        { TimerBatteryDisplay, 0, false, true, true, false }, { TimerPowerDisplay, 1, false, true, false, true },
        { TimerPowerDisplay, 0, false, true, false, false },
        { TimerPowerDisplay, 2, false, true, false, false }, // full on AC: neither acts
        { TimerBatteryDisplay, 2, false, true, false, false },
        { TimerBatteryDisplay, 255, false, true, false, false }, // no reading
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.timer << " charger " << int(c.charger));
        statusValues.chargerState = c.charger;
        playback.paused = c.paused;
        Send(c.foreground ? WM_SETFOCUS : WM_KILLFOCUS);
        TakeCalls();
        // Set after the focus message, so that nothing done on a focus change can overwrite the
        // starting state of the case.
        displayState.displayOff = c.alreadyOff;
        // Armed by hand so that the last check means something: the handler must end its timer
        // even when it leaves the display on.
        SetTimer(MainWindowId, c.timer, 1000);
        Send(WM_TIMER, c.timer);
        EXPECT_EQ(
            TakeCalls(), c.switchesOff ? std::vector<std::string> { "display off" } : std::vector<std::string> {});
        EXPECT_FALSE(HasTimer(c.timer));
    }
}

TEST_F(TimersTest, EachTimerRunsItsHandler)
{
    uiState.firstShowPending = false;
    // The last track, found in the scan.
    libraryLists.scanTracks = libraryLists.playList;
    libraryLists.albumFolders = libraryLists.albumList;
    // Index 2 of the play list is the track that the TimerResumeLastTrack row expects as B/1.mp3.
    settings.lastMusic = libraryLists.playList[2];
    // Gives the telephony restart row a running service to shut down; the call logged here is
    // dropped by the next line.
    InitTelephony(u"KIV");
    TakeCalls();
    struct Case {
        uint32_t timer;
        bool oneShot;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        { TimerUiTick, false, {} }, // the redraw and the kinetic step, below

        { TimerFirstPaint, true, { "StartPeriodicTimers" } }, // the first paint again
        { TimerKeepAwake, false, { "idle reset" } },
        // Telephony comes back 100 ms after it was shut down.
        { TimerTelephonyRestart, true, { "telephony down at 100000", "telephony up KIV at 100100" } },
        { TimerResumeAfterCall, true, { "paused" } },
        { TimerResumeLastTrack, true, { "start B/1.mp3" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timer);
        SetTimer(MainWindowId, c.timer, 10);
        // Sending directly does not wait for the period, so the clock still stands at 100000 when
        // the telephony row runs.
        Send(WM_TIMER, c.timer);
        EXPECT_EQ(TakeCalls(), c.calls);
        EXPECT_EQ(HasTimer(c.timer), !c.oneShot);
        KillTimer(MainWindowId, c.timer);
    }
}

// After its redraw the UI tick carries a flung list on.
TEST_F(TimersTest, UiTickStepsAFlungList)
{
    viewMode = MusicList;
    touchState = TouchState();
    touchState.velY = 360;
    Send(WM_TIMER, TimerUiTick);
    // Only the slowing is checked, not its amount, so the friction can be tuned without breaking
    // this test.
    EXPECT_LT(touchState.velY, 360);
    // touchState outlives the test, so a list still in motion would carry over into the next one.
    touchState = TouchState();
}

TEST_F(TimersTest, ClockTimerRendersTheClock)
{
    clock.SetLocalTime({ 2026, 1, 1, 9, 5, 0, 4 });
    // Cleared first, so that finding it true afterwards proves that the clock tick set it.
    uiState.screenLive = false;
    SetTimer(MainWindowId, TimerClock, 1000);
    loop.RunFor(1000);
    // The hour has no leading zero, while the minute is padded to two digits.
    EXPECT_EQ(Utf8(statusValues.clockText), "9:05");
    EXPECT_TRUE(uiState.screenLive);
    EXPECT_TRUE(HasTimer(TimerClock));
}

TEST_F(TimersTest, QuitTimerClosesTheWindowThroughShutDown)
{
    SetTimer(MainWindowId, TimerQuit, 0);
    loop.RunFor(10);
    EXPECT_FALSE(HasTimer(TimerQuit));
    EXPECT_TRUE(HasShutDown());
    EXPECT_EQ(playerHost.player, nullptr);
}

TEST_F(TimersTest, PositionTickerRendersTimesOnlyWhenShown)
{
    // The fraction is cut off and not rounded: 73.6 is stored as 73.
    Engine().SetPosition(73.6);
    // The image has no width until the text is first drawn. The three ticks that must not draw can
    // therefore share one check, but the tick that draws has to come last.
    auto rendered = [] { return imgElapsedText.width > 0; };

    Send(WM_TIMER, TimerPosition); // details hidden
    EXPECT_EQ(playback.positionSeconds, 73);
    uiState.detailsShown = true;
    uiState.seekDragging = true;
    Send(WM_TIMER, TimerPosition); // knob held
    uiState.seekDragging = false;
    screen.suspended = true;
    Send(WM_TIMER, TimerPosition); // in the background
    EXPECT_FALSE(rendered());
    screen.suspended = false;
    Send(WM_TIMER, TimerPosition);
    EXPECT_TRUE(rendered());
}

TEST_F(TimersTest, AlbumPreloadLoadsNeighboursThenTwoAwayAndStops)
{
    albumRing.preloadStage = 0;
    SetTimer(MainWindowId, TimerAlbumPreload, 50);
    // The first tick is due at 50, so by 75 one stage has run and the timer must still be alive
    // for the second.
    loop.RunFor(75);
    EXPECT_EQ(albumRing.preloadStage, 1) << "the neighbours";
    EXPECT_TRUE(HasTimer(TimerAlbumPreload));
    loop.RunFor(425);
    EXPECT_EQ(albumRing.preloadStage, 2) << "then two away";
    EXPECT_FALSE(HasTimer(TimerAlbumPreload));
    albumRing = AlbumRing();
}

TEST_F(TimersTest, UnknownTimerDoesNothing)
{
    Send(WM_TIMER, 1042);
    Send(WM_TIMER, 0);
    EXPECT_TRUE(NoCalls());
}

} // namespace
} // namespace kiv
