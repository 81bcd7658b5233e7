/*
 * Sends WM_COMMAND messages through the fixture's main-window routing and checks what each code
 * did. Track changes, pausing and resuming show up as entries in the shared call log, while
 * timers, volume, stored numbers and engine calls are read from the simulators. The tests begin in
 * the state that ShellTest::SetUp leaves: a track loaded, not paused, volume 50.
 */
#include "base/CommandCodes.h"
#include "base/TimerIds.h"
#include "ShellFixture.h"

namespace kiv {
namespace {

using CommandsTest = ShellTest;

TEST_F(CommandsTest, EachCodeReachesItsAction)
{
    struct Case {
        WParam code;
        std::vector<std::string> calls;
    };
    // The order of the rows matters, because the paused state carries over: the first row pauses,
    // so CommandPlayPause further down answers "playing".
    const Case cases[] = {
        { CommandRemotePlayPause, { "paused" } },
        { CommandRemoteNext, { nextTrack } },
        { CommandRemotePrevious, { previousTrack } },
        { CommandNextIfPlaying, { nextTrack } },
        { CommandPlayPause, { "playing" } },
        { CommandNext, { nextTrack } },
        { CommandPrevious, { previousTrack } },
        { 0x10000 | CommandPlayPause, {} }, // the full wParam counts: no notification bits stripped
        { 0, {} },
        { 999, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SetUpPlayList();
        // Set again for each row, as a row that moves to another track clears it.
        restorePositionPending = true;
        Send(WM_COMMAND, c.code);
        EXPECT_EQ(TakeCalls(), c.calls);
        // Every move to another track drops a pending seek.
        const bool moved = c.calls == std::vector<std::string> { nextTrack }
            || c.calls == std::vector<std::string> { previousTrack };
        EXPECT_EQ(restorePositionPending, !moved);
    }
}

TEST_F(CommandsTest, NextIfPlayingNeedsALoadedTrack)
{
    trackLoaded = false;
    Send(WM_COMMAND, CommandNextIfPlaying);
    EXPECT_TRUE(NoCalls());
    trackLoaded = true;
    settings.playShuffle = 1;
    Send(WM_COMMAND, CommandNextIfPlaying);
    ExpectShuffled();
}

TEST_F(CommandsTest, PlayStatesGoToThePlayerHost)
{
    // The playing state starts the position ticker; with the notification
    // bits set it is some other command.
    Send(WM_COMMAND, 0x10000 | PlayStatePlaying);
    EXPECT_FALSE(HasTimer(TimerPosition));
    Send(WM_COMMAND, PlayStatePlaying);
    EXPECT_TRUE(HasTimer(TimerPosition));
}

TEST_F(CommandsTest, SetVolumeKeepsOtherProgramsInRange)
{
    struct Case {
        LParam sent;
        int expected;
    };
    // -5 comes last on purpose: it leaves the volume at 0, the value the save below must store.
    for (Case c : { Case { 40, 40 }, Case { 0, 0 }, Case { 100, 100 }, Case { 0x1FF, 100 }, Case { -5, 0 } }) {
        Send(WM_COMMAND, CommandSetVolume, c.sent);
        EXPECT_EQ(Volume(), c.expected);
        EXPECT_EQ(settings.musicVolume, c.expected);
    }
    // Setting the volume changes only the setting in memory. The stored value is still absent,
    // read as -1, until CommandSaveVolume writes it.
    EXPECT_EQ(StoredNumber(u"MusicVolume"), -1);
    Send(WM_COMMAND, CommandSaveVolume);
    EXPECT_EQ(StoredNumber(u"MusicVolume"), 0);
}

TEST_F(CommandsTest, SeekNeedsATrackAndAPosition)
{
    Send(WM_COMMAND, CommandSeek, 42);
    Send(WM_COMMAND, CommandSeek, -1);
    // The low 32 bits of this value are zero, so a range check made after narrowing would let it
    // through as a seek to 0.
    Send(WM_COMMAND, CommandSeek, LParam(1) << 40);
    trackLoaded = false;
    Send(WM_COMMAND, CommandSeek, 10);
    EXPECT_EQ(Engine().calls, std::vector<std::string> { "seek 42" });
}

// A headset button that wakes the device must not leave the display lit.
TEST_F(CommandsTest, RemotePlayPauseRightAfterWakeTogglesAndDarkensAgain)
{
    displayOnTick = GetTickCount();
    clock.Advance(200);
    // Posted rather than sent, so it waits in the queue until the loop runs, 200 ms after the
    // display came on.
    PostMessage(MainWindowId, WM_COMMAND, CommandRemotePlayPause, 0);
    loop.RunUntilIdle();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string> { "display off", "paused" }));
    EXPECT_TRUE(displayOff);

    // Other programs' play/pause is not guarded.
    displayOff = false;
    displayOnTick = GetTickCount();
    Send(WM_COMMAND, CommandPlayPause);
    EXPECT_EQ(TakeCalls(), std::vector<std::string> { "playing" });

    // 2000 ms after the last stamp the press no longer counts as the one that woke the device, so
    // the display stays on.
    clock.Advance(2000);
    Send(WM_COMMAND, CommandRemotePlayPause);
    EXPECT_EQ(TakeCalls(), std::vector<std::string> { "paused" });
    EXPECT_FALSE(displayOff);
}

} // namespace
} // namespace kiv
