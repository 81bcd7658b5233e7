#include "ShellFixture.h"
#include "base/CommandCodes.h"
#include "base/TimerIds.h"

#include "app/CommandQueue.h"
#include "library/LibraryLists.h"

namespace kiv {
namespace {

using CommandsTest = ShellTest;

TEST_F(CommandsTest, EachCodeReachesItsAction)
{
    struct Case {
        WParam code;
        std::vector<std::string> calls;
    };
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
        playback.restorePositionPending = true;
        Send(WM_COMMAND, c.code);
        EXPECT_EQ(TakeCalls(), c.calls);
        // Every move to another track drops a pending seek.
        const bool moved = c.calls == std::vector<std::string> { nextTrack }
            || c.calls == std::vector<std::string> { previousTrack };
        EXPECT_EQ(playback.restorePositionPending, !moved);
    }
}

TEST_F(CommandsTest, NextIfPlayingNeedsALoadedTrack)
{
    playback.trackLoaded = false;
    Send(WM_COMMAND, CommandNextIfPlaying);
    EXPECT_TRUE(NoCalls());
    playback.trackLoaded = true;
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
    for (Case c : { Case { 40, 40 }, Case { 0, 0 }, Case { 100, 100 }, Case { 0x1FF, 100 }, Case { -5, 0 } }) {
        Send(WM_COMMAND, CommandSetVolume, c.sent);
        EXPECT_EQ(Volume(), c.expected);
        EXPECT_EQ(settings.musicVolume, c.expected);
    }
    EXPECT_EQ(StoredNumber(u"MusicVolume"), -1);
    Send(WM_COMMAND, CommandSaveVolume);
    EXPECT_EQ(StoredNumber(u"MusicVolume"), 0);
}

TEST_F(CommandsTest, SeekNeedsATrackAndAPosition)
{
    Send(WM_COMMAND, CommandSeek, 42);
    Send(WM_COMMAND, CommandSeek, -1);
    Send(WM_COMMAND, CommandSeek, LParam(1) << 40);
    playback.trackLoaded = false;
    Send(WM_COMMAND, CommandSeek, 10);
    EXPECT_EQ(Engine().calls, std::vector<std::string> { "seek 42" });
}

// A headset button that wakes the device must not leave the display lit.
TEST_F(CommandsTest, RemotePlayPauseRightAfterWakeTogglesAndDarkensAgain)
{
    displayState.displayOnTick = GetTickCount();
    clock.Advance(200);
    PostMessage(MainWindowId, WM_COMMAND, CommandRemotePlayPause, 0);
    loop.RunUntilIdle();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string> { "display off", "paused" }));
    EXPECT_TRUE(displayState.displayOff);

    // Other programs' play/pause is not guarded.
    displayState.displayOff = false;
    displayState.displayOnTick = GetTickCount();
    Send(WM_COMMAND, CommandPlayPause);
    EXPECT_EQ(TakeCalls(), std::vector<std::string> { "playing" });

    clock.Advance(2000);
    Send(WM_COMMAND, CommandRemotePlayPause);
    EXPECT_EQ(TakeCalls(), std::vector<std::string> { "paused" });
    EXPECT_FALSE(displayState.displayOff);
}

} // namespace
} // namespace kiv

namespace kiv {
namespace {

class CommandQueueTest : public ShellTest {
protected:
    std::vector<std::string> SeeksAndVolumes()
    {
        std::vector<std::string> out;
        for (const std::string& call : Engine().calls)
            if (call.rfind("seek", 0) == 0 || call.rfind("volume", 0) == 0)
                out.push_back(call);
        return out;
    }
};

// A storm of remote requests leaves one message behind it: the steps are
// counted up to three, the last seek and volume win, and two toggles of
// play/pause come to nothing.
TEST_F(CommandQueueTest, RemoteRequestsThatPileUpAreFoldedIntoOne)
{
    SetUpPlayList();
    ClearQueuedCommands();
    for (int i = 0; i < 10000; ++i)
        QueueTrackStep(1);
    QueueSeekUs(5000000);
    QueueSeekUs(7250000);
    QueueVolume(10);
    QueueVolume(33);
    QueuePlayRequest(PlayRequest::Toggle);
    QueuePlayRequest(PlayRequest::Toggle);
    Engine().calls.clear();
    loop.RunUntilIdle();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string> { "start B/1.mp3", "start C/1.mp3", "start A/1.mp3" }));
    EXPECT_EQ(SeeksAndVolumes(), (std::vector<std::string> { "seek 7.25", "volume 33" }));
    EXPECT_EQ(StoredNumber(u"MusicVolume"), 33);

    // A seek after a step is for the new track; a step after a seek drops it.
    QueueSeekUs(1000000);
    QueueTrackStep(-1);
    QueueSeekByUs(2500000);
    QueueSeekByUs(-500000);
    Engine().calls.clear();
    Engine().SetPosition(0);
    loop.RunUntilIdle();
    std::vector<std::string> calls = TakeCalls();
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(SeeksAndVolumes(), (std::vector<std::string> { "seek 2" }));
}

// With nothing loaded, a play request or a next starts the list's first
// row, as a tap would.
TEST_F(CommandsTest, PlayWithNothingLoadedStartsTheFirstRow)
{
    for (WParam code : { CommandPlayPause, CommandRemotePlayPause, CommandNext, CommandRemoteNext }) {
        SCOPED_TRACE(code);
        SetUpPlayList();
        libraryLists.scanTracks = libraryLists.shownTracks = libraryLists.playList;
        playback.trackLoaded = false;
        Send(WM_COMMAND, code);
        EXPECT_EQ(TakeCalls(), std::vector<std::string> { "start A/1.mp3" });
    }
    libraryLists.shownTracks.clear();
    playback.trackLoaded = false;
    Send(WM_COMMAND, CommandPlayPause);
    EXPECT_TRUE(NoCalls());
}

} // namespace
} // namespace kiv
