/*
 * Covers the path of a key press: arrows are first turned to suit the screen's rotation, then act
 * as volume, track or display keys depending on the view. Two groups of cases test the pure
 * functions for rotation and volume steps with plain numbers. The others send key messages to the
 * window and look at the recorded calls, the settings, the stored values and the timers. Reading
 * the recorded calls also clears them, so each check sees only what came after the last one.
 */
#include "ShellFixture.h"
#include "base/TimerIds.h"

namespace kiv {
namespace {

// One row of the rotation table: the two rotation codes and the key expected from each physical
// arrow.
struct RemapCase {
    int displayRotation;
    int drawRotation;
    uint32_t left, up, right, down; // what the physical keys become
};

TEST(RemapArrowKey, TurnsTheArrowsForEveryRotatedPair)
{
    // The codes 1 and 4 are opposite quarter turns. Thus 0/1 turns Left into Up, 0/4 turns it into
    // Down, and going between 1 and 4 is a half turn that makes Left into Right. Swapping the two
    // codes of a quarter turn reverses it, as 0/1 and 1/0 show.
    const RemapCase cases[] = {
        { 0, 1, KeyUp, KeyRight, KeyDown, KeyLeft },
        { 0, 4, KeyDown, KeyLeft, KeyUp, KeyRight },
        { 1, 4, KeyRight, KeyDown, KeyLeft, KeyUp },
        { 1, 0, KeyDown, KeyLeft, KeyUp, KeyRight },
        { 4, 1, KeyRight, KeyDown, KeyLeft, KeyUp },
        { 4, 0, KeyUp, KeyRight, KeyDown, KeyLeft },
        // Everything else leaves the keys alone, 180 degrees included.
        { 0, 0, KeyLeft, KeyUp, KeyRight, KeyDown },
        { 1, 1, KeyLeft, KeyUp, KeyRight, KeyDown },
        { 2, 0, KeyLeft, KeyUp, KeyRight, KeyDown },
        { 0, 2, KeyLeft, KeyUp, KeyRight, KeyDown },
        { 4, 4, KeyLeft, KeyUp, KeyRight, KeyDown },
    };
    for (const RemapCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.displayRotation << "/" << c.drawRotation);
        EXPECT_EQ(RemapArrowKey(KeyLeft, c.displayRotation, c.drawRotation), c.left);
        EXPECT_EQ(RemapArrowKey(KeyUp, c.displayRotation, c.drawRotation), c.up);
        EXPECT_EQ(RemapArrowKey(KeyRight, c.displayRotation, c.drawRotation), c.right);
        EXPECT_EQ(RemapArrowKey(KeyDown, c.displayRotation, c.drawRotation), c.down);
        // Keys next to the arrows never move.
        EXPECT_EQ(RemapArrowKey(0x24, c.displayRotation, c.drawRotation), 0x24u);
        EXPECT_EQ(RemapArrowKey(0x29, c.displayRotation, c.drawRotation), 0x29u);
        EXPECT_EQ(RemapArrowKey(KeyReturn, c.displayRotation, c.drawRotation), uint32_t(KeyReturn));
    }
}

// A step up adds 6 and a step down takes 4, with the result held within 0 to 100. So 98 + 6 = 104
// becomes 100, and 3 - 4 = -1 becomes 0, while 4 - 4 reaches 0 exactly.
TEST(SteppedVolume, StepsAndClamps)
{
    EXPECT_EQ(SteppedVolume(50, KeyVolumeUp), 56);
    EXPECT_EQ(SteppedVolume(50, KeyUp), 56);
    EXPECT_EQ(SteppedVolume(50, KeyVolumeDown), 46);
    EXPECT_EQ(SteppedVolume(50, KeyDown), 46);
    EXPECT_EQ(SteppedVolume(98, KeyVolumeUp), 100);
    EXPECT_EQ(SteppedVolume(3, KeyVolumeDown), 0);
    EXPECT_EQ(SteppedVolume(4, KeyVolumeDown), 0);
    // A player that reports more than 100 is brought back into range.
    EXPECT_EQ(SteppedVolume(200, KeyVolumeDown), 100);
}

using KeysTest = ShellTest;

TEST_F(KeysTest, VolumeKeysClampAndStoreOnRelease)
{
    SetVolume(98);
    Send(WM_KEYDOWN, KeyVolumeUp);
    // The press changes the player and the setting in memory at once, and only the release writes
    // the stored value, so holding a key does not store every step.
    EXPECT_EQ(Volume(), 100);
    EXPECT_EQ(settings.musicVolume, 100);
    EXPECT_EQ(StoredNumber(u"MusicVolume"), -1); // stored on release only
    Send(WM_KEYUP, KeyVolumeUp);
    EXPECT_EQ(StoredNumber(u"MusicVolume"), 100);

    SetVolume(3);
    Send(WM_KEYDOWN, KeyVolumeDown);
    EXPECT_EQ(Volume(), 0);
    EXPECT_EQ(settings.musicVolume, 0);
    Send(WM_KEYUP, KeyVolumeDown);
    EXPECT_EQ(StoredNumber(u"MusicVolume"), 0);
}

TEST_F(KeysTest, ArrowUpAndDownAreVolumeKeysInEveryView)
{
    viewMode = FolderBrowser;
    Send(WM_KEYDOWN, KeyUp);
    // One step up from 50; the Down press below then takes 4 from 56 and gives 52.
    EXPECT_EQ(Volume(), 56);
    Send(WM_KEYDOWN, KeyDown);
    EXPECT_EQ(Volume(), 52);
}

TEST_F(KeysTest, RightArrowActsOnlyInThePlayingViews)
{
    viewMode = MusicList;
    Press(KeyRight);
    Press(KeyLeft);
    Press(KeyReturn);
    Press(KeySoftLeft);
    Press(KeySoftRight);
    EXPECT_TRUE(NoCalls());

    viewMode = NowPlaying;
    // Set by hand so that the key press can be seen to clear it.
    playback.restorePositionPending = true;
    Send(WM_KEYDOWN, KeyRight);
    EXPECT_EQ(TakeCalls(), std::vector<std::string> { nextTrack });
    EXPECT_FALSE(playback.restorePositionPending); // the next track starts from its beginning

    settings.playShuffle = 1;
    SetUpPlayList();
    Send(WM_KEYDOWN, KeyRight);
    ExpectShuffled();
    // Put back so that the cases below meet an unshuffled list, where the previous and next calls
    // are predictable.
    settings.playShuffle = 0;

    viewMode = AlbumBrowser;
    struct Case {
        uint32_t key;
        const char* call;
    };
    for (Case c : { Case { KeyLeft, previousTrack }, Case { KeyReturn, "paused" }, Case { KeySoftLeft, previousAlbum },
             Case { KeySoftRight, nextAlbum } }) {
        // A fresh list for each key keeps one case's move from changing where the next one starts.
        SetUpPlayList();
        Send(WM_KEYDOWN, c.key);
        EXPECT_EQ(TakeCalls(), std::vector<std::string> { c.call });
    }
    // Left set by the KeyReturn case; the two album keys after it do not resume playback.
    EXPECT_TRUE(playback.paused);
}

// The pair 1/0 turns Left into Down and Down into Right, so 50 - 4 = 46. The release has to be
// turned in the same way as the press, or the new volume would never be stored.
TEST_F(KeysTest, RotatedDisplayTurnsThePhysicalLeftIntoDown)
{
    layoutMetrics.displayRotation = 1;
    layoutMetrics.drawRotation = 0;
    viewMode = NowPlaying;
    Send(WM_KEYDOWN, KeyLeft);
    EXPECT_EQ(Volume(), 46); // Down: volume down, no previous track
    Send(WM_KEYUP, KeyLeft);
    EXPECT_EQ(StoredNumber(u"MusicVolume"), 46);
    EXPECT_TRUE(NoCalls());
    Send(WM_KEYDOWN, KeyDown); // now Right: the next track
    EXPECT_EQ(TakeCalls(), std::vector<std::string> { nextTrack });
}

TEST_F(KeysTest, DisplayKeyTwiceSwitchesOffThenOnlyClearsTheFlag)
{
    Press(KeyDisplayOff);
    EXPECT_EQ(TakeCalls(), std::vector<std::string> { "display off" });
    EXPECT_TRUE(displayKeyOff);

    // The system lights the display for the second press; its release only
    // clears the flag.
    displayState.displayOff = false;
    Press(KeyDisplayOff);
    EXPECT_TRUE(NoCalls());
    EXPECT_FALSE(displayKeyOff);
}

TEST_F(KeysTest, OtherKeysClearTheFlagOnlyWhileTheDisplayIsOn)
{
    Press(KeyDisplayOff);
    ASSERT_TRUE(displayKeyOff);
    Press(0x41); // display still off: the flag stays
    EXPECT_TRUE(displayKeyOff);
    // Set by hand in place of the system, to show that the display's state decides whether the
    // same key clears the flag.
    displayState.displayOff = false;
    Press(0x41);
    EXPECT_FALSE(displayKeyOff);
}

TEST_F(KeysTest, EveryKeyRearmsTheDisplayTimeouts)
{
    settings.offLcd = 25;
    settings.acOffLcd = 40;
    Send(WM_KEYDOWN, 0x41);
    EXPECT_TRUE(HasTimer(TimerBatteryDisplay));
    EXPECT_TRUE(HasTimer(TimerPowerDisplay));
}

TEST_F(KeysTest, EndCallKeyShutsDownAndQuits)
{
    for (uint32_t key : { uint32_t(KeyEnd), uint32_t(KeyDevice5C) }) {
        // The first round shuts the player down and releases it, so the second key needs the
        // shut-down state reset and a new player. The calls made while creating it are then
        // dropped.
        ResetShutDown();
        if (!playerHost.player) {
            ASSERT_EQ(CreatePlayer(), 0);
        }
        TakeCalls();
        Send(WM_KEYDOWN, key);
        EXPECT_TRUE(HasShutDown());
        EXPECT_EQ(playerHost.player, nullptr); // stopped and released
        Message quit;
        ASSERT_TRUE(loop.PeekMessage(quit));
        EXPECT_EQ(quit.message, uint32_t(WM_QUIT));
    }
}

TEST_F(KeysTest, TalkKeyHidesThePlayer)
{
    ASSERT_TRUE(InitScreen(screen, MainWindowId, WindowBackEnd));
    // The cast relies on the window back end giving a MemoryDisplay in these tests.
    auto* display = static_cast<MemoryDisplay*>(screen.display);
    display->Raise();
    // Handles what raising the display has queued before the key is sent.
    loop.RunUntilIdle();
    layoutMetrics.hiRes = 1;
    // The fade draws at 31, 28, 25, 22, 19, 16, 13 and 10 parts of 32, which makes the eight
    // frames expected below.
    Send(WM_KEYDOWN, KeyTalk);
    // Faded in steps of 3 (31/32 down to 10/32), then suspended and minimised.
    EXPECT_EQ(Frames(TakeCalls()), std::vector<std::string> { "8 frames" });
    EXPECT_TRUE(screen.suspended);
    EXPECT_FALSE(display->focused);
    EXPECT_FALSE(HasShutDown());
    EXPECT_FALSE(playback.paused); // playback goes on
}

} // namespace
} // namespace kiv
