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
    const Case cases[] = {
        {CommandRemotePlayPause, {"TogglePause"}},
        {CommandRemoteNext, {"ClearRestorePositionPending", "NextTrack"}},
        {CommandRemotePrevious, {"PreviousTrack"}},
        {CommandNextIfPlaying, {"ClearRestorePositionPending", "NextTrack"}},
        {CommandPlayPause, {"TogglePause"}},
        {CommandNext, {"ClearRestorePositionPending", "NextTrack"}},
        {CommandPrevious, {"PreviousTrack"}},
        {CommandSaveVolume, {"SaveNumber MusicVolume 80"}},
        {0x10000 | CommandPlayPause, {}},  // the full wParam counts: no notification bits stripped
        {0, {}},
        {999, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Send(WM_COMMAND, c.code);
        EXPECT_EQ(TakeCalls(), c.calls);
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
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string> {"ClearRestorePositionPending", "ShuffleTrack"}));
}

TEST_F(CommandsTest, PlayStatesGoToThePlayerHost)
{
    std::vector<uint32_t> seen;
    shellHooks.PlayerCommand = [&](uint32_t code) { seen.push_back(code); };
    for (WParam code : {0, 1, 2, 3, 6, 8, 11, 12, 100, 201, 202, 204})
        Send(WM_COMMAND, code);
    EXPECT_EQ(seen, (std::vector<uint32_t> {1, 2, 3, 6, 8, 11, 201, 204}));
}

TEST_F(CommandsTest, SetVolumeKeepsOtherProgramsInRange)
{
    struct Case {
        LParam sent;
        int expected;
    };
    for (Case c : {Case {40, 40}, Case {0, 0}, Case {100, 100}, Case {0x1FF, 100}, Case {-5, 0}}) {
        Send(WM_COMMAND, CommandSetVolume, c.sent);
        EXPECT_EQ(volume, c.expected);
        EXPECT_EQ(settings.musicVolume, c.expected);
    }
    Send(WM_COMMAND, CommandSaveVolume);
    EXPECT_EQ(TakeCalls().back(), "SaveNumber MusicVolume 0");
}

TEST_F(CommandsTest, SeekNeedsATrackAndAPosition)
{
    std::vector<int32_t> seeks;
    shellHooks.SeekTo = [&](int32_t s) { seeks.push_back(s); };
    Send(WM_COMMAND, CommandSeek, 42);
    Send(WM_COMMAND, CommandSeek, -1);
    trackLoaded = false;
    Send(WM_COMMAND, CommandSeek, 10);
    EXPECT_EQ(seeks, std::vector<int32_t> {42});
}

// A headset button that wakes the device must not leave the display lit.
TEST_F(CommandsTest, RemotePlayPauseRightAfterWakeTogglesAndDarkensAgain)
{
    displayOnTick = GetTickCount();
    clock.Advance(200);
    PostMessage(MainWindowId, WM_COMMAND, CommandRemotePlayPause, 0);
    loop.RunUntilIdle();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string> {"display off", "TogglePause"}));
    EXPECT_TRUE(displayOff);

    // Other programs' play/pause is not guarded.
    displayOff = false;
    displayOnTick = GetTickCount();
    Send(WM_COMMAND, CommandPlayPause);
    EXPECT_EQ(TakeCalls(), std::vector<std::string> {"TogglePause"});

    clock.Advance(2000);
    Send(WM_COMMAND, CommandRemotePlayPause);
    EXPECT_EQ(TakeCalls(), std::vector<std::string> {"TogglePause"});
    EXPECT_FALSE(displayOff);
}

}  // namespace
}  // namespace kiv
