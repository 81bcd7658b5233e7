/*
 * Runs the player host against a simulated engine, registry, clock and message loop, and compares
 * what it did with what it should have done. A case looks at the engine's call list, the shared
 * playback state, the registry and what the fixture heard as listener. TakeCalls empties the list
 * it returns, so calling it before a step leaves that step's calls alone in the next look. Queued
 * engine events wait until Pump runs. The sink and creation tests start without a ready-made
 * player.
 */
#include "SimPlayerFixture.h"
#include "base/TimerIds.h"
#include "library/PlayPosition.h"

#include "TestAudioFiles.h"

#include "media/SharedMediaFile.h"
#include "platform/media/MediaEngine.h"

namespace kiv::test {
namespace {

using Calls = std::vector<std::string>;

class PlayerHostTest : public SimPlayerFixture { };

TEST_F(PlayerHostTest, ApplyPlayerSettingsUsesTheVolumeLowByteAndNoAutoStart)
{
    // 0x150 is 336, which would be held to 100 if taken whole; only the low byte 0x50 gives 80.
    settings.musicVolume = 0x150; // low byte 80
    EXPECT_TRUE(ApplyPlayerSettings());
    EXPECT_NE(SharedMediaFile(), nullptr);
    // SetUp has already applied the settings once and cleared the list, so these two calls come
    // from the call above alone.
    EXPECT_EQ(TakeCalls(), (Calls { "volume 80", "autostart 0" }));
    EXPECT_EQ(GetVolume(), 80);
}

TEST_F(PlayerHostTest, VolumeIsKeptWithinTheEnginesRange)
{
    SetVolume(200);
    EXPECT_EQ(GetVolume(), 100);
    SetVolume(0);
    EXPECT_EQ(GetVolume(), 0);
}

TEST_F(PlayerHostTest, StartTrackRunsEveryStep)
{
    TempFolder folder;
    std::string path = folder.File("03.wav");
    // With 2.7 seconds the test can tell cutting from rounding: the duration below must be 2, not
    // 3.
    WriteWav(path, 2.7);
    AppendId3v1(path, "Third", "The Artist", "The Album");
    // Both recorders start from values that StartTrack must change, so 0 and 1 further down can't
    // be left over from SetUp.
    timeTextsAt = -1;
    centred = 0;
    playPosition.albumTracks.assign(11, u"/music/a/x.mp3");
    // The row counts from zero, so row 2 of eleven tracks is shown as "3 of 11".
    playPosition.currentRow = 2;
    // The timer is set beforehand so that finding it gone proves StartTrack stopped it.
    SetTimer(MainWindowId, TimerPosition, 1000);

    ASSERT_EQ(StartTrack(Wide(path), 0, false, CurrentAlbumPlace()), 1);
    EXPECT_FALSE(TimerRunning(TimerPosition));
    EXPECT_EQ(TakeCalls(), (Calls { "url " + path, "play" }));
    EXPECT_TRUE(playback.trackLoaded);
    EXPECT_FALSE(playback.paused);
    EXPECT_EQ(StoredStatus(), 0);
    EXPECT_EQ(playback.positionSeconds, 0);
    EXPECT_FALSE(playback.restorePositionPending);
    EXPECT_EQ(playback.durationSeconds, 2); // from the file's header, in whole seconds
    EXPECT_FALSE(playback.useMediaMetadata);
    EXPECT_EQ(pictures[TrackTextPicture::Title], "Third");
    EXPECT_EQ(pictures[TrackTextPicture::TitleFull], "Third");
    EXPECT_EQ(pictures[TrackTextPicture::Album], "The Album");
    EXPECT_EQ(pictures[TrackTextPicture::Artist], "The Artist");
    EXPECT_EQ(pictures[TrackTextPicture::TrackCount], "3 of 11");
    EXPECT_EQ(styles[TrackTextPicture::Title].format, 17);
    EXPECT_TRUE(styles[TrackTextPicture::Title].boxMode);
    EXPECT_EQ(styles[TrackTextPicture::Title].boxAdjust, -70);
    EXPECT_EQ(styles[TrackTextPicture::TitleFull].format, 0);
    EXPECT_FALSE(styles[TrackTextPicture::TitleFull].boxMode);
    EXPECT_EQ(styles[TrackTextPicture::TrackCount].format, 0);
    // However many texts the track has, the listener is told once to recompute their positions.
    EXPECT_EQ(centred, 1);
    EXPECT_EQ(timeTextsAt, 0);
    EXPECT_EQ(StoredCurrentTitle(), "Third");
    EXPECT_EQ(playback.trackStartTick, clock.TickCount());
    EXPECT_TRUE(playback.trackJustStarted);
}

TEST_F(PlayerHostTest, StartTrackPausedWithAPositionMakesNoPlayCall)
{
    ASSERT_EQ(StartTrack(u"/music/a/01.mp3", 95, true, CurrentAlbumPlace()), 1);
    // A paused start hands over only the path. The 95 seconds wait in resumePosition, with
    // restorePositionPending set, and no seek is made yet.
    EXPECT_EQ(TakeCalls(), (Calls { "url /music/a/01.mp3" }));
    EXPECT_TRUE(playback.paused);
    EXPECT_EQ(StoredStatus(), 1);
    EXPECT_EQ(playback.positionSeconds, 95);
    EXPECT_EQ(playback.resumePosition, 95);
    EXPECT_TRUE(playback.restorePositionPending);
    // The play list holds three tracks, but the count comes from the album place, which is empty
    // here.
    EXPECT_EQ(pictures[TrackTextPicture::TrackCount], "0 of 0");
}

TEST_F(PlayerHostTest, UntaggedTrackEmptiesTheTextsAndShowsTheFileName)
{
    // Reading a missing key from the map would also give an empty text, so old values are put in
    // to prove that StartTrack overwrites them.
    pictures[TrackTextPicture::Album] = "old album";
    pictures[TrackTextPicture::Artist] = "old artist";
    ASSERT_EQ(StartTrack(u"/music/a/Some Song.wav", 0, false, CurrentAlbumPlace()), 1);
    EXPECT_TRUE(playback.useMediaMetadata);
    EXPECT_EQ(pictures[TrackTextPicture::Title], "Some Song");
    EXPECT_EQ(pictures[TrackTextPicture::Album], "");
    EXPECT_EQ(pictures[TrackTextPicture::Artist], "");
    EXPECT_EQ(StoredCurrentTitle(), "Some Song");
    EXPECT_EQ(playback.durationSeconds, 0); // no such file for the MediaFile
}

TEST_F(PlayerHostTest, RefusedPathChangesNothing)
{
    // The first start is paused, so a refused one that still wrote its state would show: paused
    // would turn false, the status 0 and the position 7.
    ASSERT_EQ(StartTrack(u"/music/a/01.mp3", 0, true, CurrentAlbumPlace()), 1);
    playback.positionSeconds = 42;
    // Emptied so that even one text announced for the refused track is noticed.
    pictures.clear();
    engine->RefusePath(u"/music/a/gone");
    for (const char16_t* path : { u"/music/a/gone", u"" }) {
        EXPECT_EQ(StartTrack(path, 7, false, CurrentAlbumPlace()), -1);
        EXPECT_TRUE(playback.paused);
        EXPECT_EQ(StoredStatus(), 1);
        EXPECT_EQ(playback.positionSeconds, 42);
        EXPECT_FALSE(playback.restorePositionPending);
        EXPECT_TRUE(pictures.empty());
        EXPECT_EQ(StoredCurrentTitle(), "01");
    }
}

TEST_F(PlayerHostTest, TogglePauseTwiceWritesStatusOneThenZero)
{
    ASSERT_EQ(StartTrack(u"/music/a/01.mp3", 0, false, CurrentAlbumPlace()), 1);
    // StartTrack leaves the position timer off; it is running only after the queued messages have
    // been handled.
    Pump();
    EXPECT_TRUE(TimerRunning(TimerPosition));
    EXPECT_EQ(StoredStatus(), 0);
    TakeCalls();

    // No Pump follows the toggles: the flag, the stored status and the timer must change within
    // the call itself.
    TogglePause();
    EXPECT_TRUE(playback.paused);
    EXPECT_EQ(StoredStatus(), 1);
    EXPECT_FALSE(TimerRunning(TimerPosition));
    TogglePause();
    EXPECT_FALSE(playback.paused);
    EXPECT_EQ(StoredStatus(), 0);
    EXPECT_TRUE(TimerRunning(TimerPosition));
    EXPECT_EQ(TakeCalls(), (Calls { "pause", "play" }));
}

TEST_F(PlayerHostTest, PositionAndSeekInWholeSeconds)
{
    ASSERT_EQ(StartTrack(u"/music/a/01.mp3", 0, false, CurrentAlbumPlace()), 1);
    // 12.97 must be cut to 12, not rounded to 13.
    engine->SetPosition(12.97);
    EXPECT_EQ(GetPositionSeconds(), 12);
    TakeCalls();
    SeekTo(30);
    EXPECT_EQ(TakeCalls(), (Calls { "seek 30" }));
    EXPECT_EQ(GetPositionSeconds(), 30);
}

TEST_F(PlayerHostTest, StopAndReleaseLetGoOfTheEngine)
{
    ASSERT_EQ(StartTrack(u"/music/a/01.mp3", 0, false, CurrentAlbumPlace()), 1);
    TakeCalls();
    StopPlayback();
    EXPECT_EQ(TakeCalls(), (Calls { "stop" }));
    // The fixture's engine pointer was taken from the player released here, so TakeCalls must not
    // be used from this point on.
    ReleasePlayer();
    EXPECT_EQ(playerHost.player, nullptr);
    // Everything after the release is harmless.
    EXPECT_EQ(StartTrack(u"/music/a/01.mp3", 0, false, CurrentAlbumPlace()), -1);
    TogglePause();
    SeekTo(3);
    EXPECT_EQ(GetPositionSeconds(), 0);
    EXPECT_EQ(GetVolume(), 0);
    RefreshMediaInfo();
    StopPlayback();
    // A second release must find nothing left to do, and TearDown calls it once more.
    ReleasePlayer();
}

// The engine's events become WM_COMMAND codes: 204 after a stopped state,
// 201 on the first of each pair of playing states, 8 for errors too.
TEST(PlayerEventSinkTest, PostsTheCodesOfTheMainWindow)
{
    SimClock clock;
    SimMessageLoop loop(clock);
    SetMessageLoop(&loop);
    // The toggle lives in the shared playback state, so it is set to 0 here; otherwise an earlier
    // test could decide which playing state posts 201.
    playback.playingToggle = 0;
    PlayerEventSink sink;
    for (int32_t state : { 1, 3, 2, 3, 3, 6, 8 })
        sink.PlayStateChange(state);
    sink.MediaError();
    std::vector<WParam> codes;
    Message message;
    // No window procedure is registered, so the messages are read raw, in the order they were
    // posted.
    while (loop.PeekMessage(message)) {
        EXPECT_EQ(message.window, MainWindowId);
        EXPECT_EQ(message.message, WM_COMMAND);
        EXPECT_EQ(message.lParam, 0);
        codes.push_back(message.wParam);
    }
    // State 1 gives 1 and 204, the first 3 gives 3 and 201, 2 gives itself, the second 3 only 3,
    // the third 3 and 201 again, then 6 and 8; the last 8 is the error.
    EXPECT_EQ(codes, (std::vector<WParam> { 1, 204, 3, 201, 2, 3, 3, 201, 6, 8, 8 }));
    // The loop is local to this test, so it must be uninstalled before it goes out of scope.
    SetMessageLoop(nullptr);
}

// Prepares everything but the player, so that a case can change the registry or the settings
// before it calls CreatePlayer.
class CreatePlayerTest : public PlayerFixture {
protected:
    void SetUp() override { PreparePlayer(loop, u"sim"); }
    void TearDown() override { ReleaseAll(); }
    SimClock clock;
    SimMessageLoop loop { clock };
};

TEST_F(CreatePlayerTest, UnknownEngineFailsAfterTheSkinFallBack)
{
    // Replaces the name "sim" that SetUp stored, so creation finds a name but no engine for it.
    RegWriteText(HKEY_CLASSES_ROOT, u"WMPlayer.OCX\\CLSID", u"", u"{6BF52A52-394A-11D3-B153-00C04F79FAA6}");
    RegWriteText(
        HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\MediaPlayer\\Skins", u"DefaultPortraitSkin", u"portrait.wmz");
    EXPECT_EQ(CreatePlayer(), -1);
    EXPECT_EQ(playerHost.player, nullptr);
    WideString skin;
    // The portrait skin must have been copied to OCXSkin even though creation failed in the end.
    ASSERT_TRUE(RegReadText(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\MediaPlayer\\Skins", u"OCXSkin", &skin));
    EXPECT_EQ(Utf8(skin), "portrait.wmz");
}

TEST_F(CreatePlayerTest, NoEngineNameFails)
{
    // The engine's name is stored in the CLSID subkey, which has to go along with its parent.
    RegDeleteKey(HKEY_CLASSES_ROOT, u"WMPlayer.OCX");
    EXPECT_EQ(CreatePlayer(), -1);
}

TEST_F(CreatePlayerTest, ConnectsTheSinkAndTakesTheResumePositionFromTheSettings)
{
    // Must be set before CreatePlayer, which copies it into resumePosition.
    settings.lastDuration = 77;
    ASSERT_EQ(CreatePlayer(), 0);
    EXPECT_TRUE(playerHost.advised);
    EXPECT_EQ(playback.resumePosition, 77);
}

} // namespace
} // namespace kiv::test
