#include "SimPlayerFixture.h"

#include "platform/media/MediaEngine.h"

namespace kiv::test {
namespace {

using Calls = std::vector<std::string>;

class PlayerHostTest : public SimPlayerFixture { };

TEST_F(PlayerHostTest, ApplyPlayerSettingsUsesTheVolumeLowByteAndNoAutoStart)
{
    settings.musicVolume = 0x150; // low byte 80
    bool mediaFileCreated = false;
    playerHooks.createMediaFile = [&] {
        mediaFileCreated = true;
        return true;
    };
    EXPECT_TRUE(ApplyPlayerSettings());
    EXPECT_TRUE(mediaFileCreated);
    EXPECT_EQ(TakeCalls(), (Calls { "volume 80", "autostart 0" }));
    EXPECT_EQ(GetVolume(), 80);

    playerHooks.createMediaFile = [] { return false; };
    EXPECT_FALSE(ApplyPlayerSettings());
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
    tags["/music/a/03.mp3"] = { u"Third", u"The Artist", u"The Album" };
    std::vector<std::string> mediaFile;
    playerHooks.openMediaFile = [&](const WideString& path) {
        mediaFile.push_back("open " + Utf8(path));
        return true;
    };
    playerHooks.mediaFileDurationMs = [] { return 125999u; };
    playerHooks.closeMediaFile = [&] { mediaFile.push_back("close"); };
    int32_t timeTextsAt = -1;
    playerHooks.updateTimeTexts = [&](int32_t seconds) { timeTextsAt = seconds; };
    int centred = 0;
    playerHooks.centreTrackTexts = [&] { ++centred; };
    playerHooks.albumPosition = [](int32_t& row, int32_t& count) {
        row = 2;
        count = 11;
    };
    SetTimer(MainWindowId, PositionTickerTimer, 1000);

    ASSERT_EQ(StartTrack(u"/music/a/03.mp3", 0, false), 1);
    EXPECT_FALSE(TimerRunning(PositionTickerTimer));
    EXPECT_EQ(TakeCalls(), (Calls { "url /music/a/03.mp3", "play" }));
    EXPECT_TRUE(trackLoaded);
    EXPECT_FALSE(paused);
    EXPECT_EQ(statusWrites, (std::vector<int32_t> { 0 }));
    EXPECT_EQ(positionSeconds, 0);
    EXPECT_FALSE(restorePositionPending);
    EXPECT_EQ(durationSeconds, 125);
    EXPECT_EQ(mediaFile, (std::vector<std::string> { "open /music/a/03.mp3", "close" }));
    EXPECT_FALSE(useMediaMetadata);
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
    EXPECT_EQ(centred, 1);
    EXPECT_EQ(timeTextsAt, 0);
    EXPECT_EQ(currentTitle, "Third");
    EXPECT_EQ(trackStartTick, clock.tick);
    EXPECT_TRUE(trackJustStarted);
}

TEST_F(PlayerHostTest, StartTrackPausedWithAPositionMakesNoPlayCall)
{
    ASSERT_EQ(StartTrack(u"/music/a/01.mp3", 95, true), 1);
    EXPECT_EQ(TakeCalls(), (Calls { "url /music/a/01.mp3" }));
    EXPECT_TRUE(paused);
    EXPECT_EQ(statusWrites, (std::vector<int32_t> { 1 }));
    EXPECT_EQ(positionSeconds, 95);
    EXPECT_EQ(resumePosition, 95);
    EXPECT_TRUE(restorePositionPending);
    EXPECT_EQ(pictures[TrackTextPicture::TrackCount], "0 of 0");
}

TEST_F(PlayerHostTest, UntaggedTrackEmptiesTheTextsAndShowsTheFileName)
{
    pictures[TrackTextPicture::Album] = "old album";
    pictures[TrackTextPicture::Artist] = "old artist";
    ASSERT_EQ(StartTrack(u"/music/a/Some Song.wav", 0, false), 1);
    EXPECT_TRUE(useMediaMetadata);
    EXPECT_EQ(pictures[TrackTextPicture::Title], "Some Song");
    EXPECT_EQ(pictures[TrackTextPicture::Album], "");
    EXPECT_EQ(pictures[TrackTextPicture::Artist], "");
    EXPECT_EQ(currentTitle, "Some Song");
    EXPECT_EQ(durationSeconds, 0);
}

TEST_F(PlayerHostTest, RefusedPathChangesNothing)
{
    ASSERT_EQ(StartTrack(u"/music/a/01.mp3", 0, true), 1);
    positionSeconds = 42;
    statusWrites.clear();
    pictures.clear();
    currentTitle = "kept";
    engine->RefusePath(u"/music/a/gone");
    for (const char16_t* path : { u"/music/a/gone", u"" }) {
        EXPECT_EQ(StartTrack(path, 7, false), -1);
        EXPECT_TRUE(paused);
        EXPECT_EQ(positionSeconds, 42);
        EXPECT_FALSE(restorePositionPending);
        EXPECT_TRUE(pictures.empty());
        EXPECT_TRUE(statusWrites.empty());
        EXPECT_EQ(currentTitle, "kept");
    }
}

TEST_F(PlayerHostTest, TogglePauseTwiceWritesStatusOneThenZero)
{
    ASSERT_EQ(StartTrack(u"/music/a/01.mp3", 0, false), 1);
    Pump();
    EXPECT_TRUE(TimerRunning(PositionTickerTimer));
    TakeCalls();
    statusWrites.clear();

    TogglePause();
    EXPECT_TRUE(paused);
    EXPECT_FALSE(TimerRunning(PositionTickerTimer));
    TogglePause();
    EXPECT_FALSE(paused);
    EXPECT_TRUE(TimerRunning(PositionTickerTimer));
    EXPECT_EQ(statusWrites, (std::vector<int32_t> { 1, 0 }));
    EXPECT_EQ(TakeCalls(), (Calls { "pause", "play" }));
}

TEST_F(PlayerHostTest, PositionAndSeekInWholeSeconds)
{
    ASSERT_EQ(StartTrack(u"/music/a/01.mp3", 0, false), 1);
    engine->SetPosition(12.97);
    EXPECT_EQ(GetPositionSeconds(), 12);
    TakeCalls();
    SeekTo(30);
    EXPECT_EQ(TakeCalls(), (Calls { "seek 30" }));
    EXPECT_EQ(GetPositionSeconds(), 30);
}

TEST_F(PlayerHostTest, StopAndReleaseLetGoOfTheEngine)
{
    ASSERT_EQ(StartTrack(u"/music/a/01.mp3", 0, false), 1);
    TakeCalls();
    StopPlayback();
    EXPECT_EQ(TakeCalls(), (Calls { "stop" }));
    ReleasePlayer();
    EXPECT_EQ(playerHost.player, nullptr);
    // Everything after the release is harmless.
    EXPECT_EQ(StartTrack(u"/music/a/01.mp3", 0, false), -1);
    TogglePause();
    SeekTo(3);
    EXPECT_EQ(GetPositionSeconds(), 0);
    EXPECT_EQ(GetVolume(), 0);
    RefreshMediaInfo();
    StopPlayback();
    ReleasePlayer();
}

// The engine's events become WM_COMMAND codes: 204 after a stopped state,
// 201 on the first of each pair of playing states, 8 for errors too.
TEST(PlayerEventSinkTest, PostsTheCodesOfTheMainWindow)
{
    TestMessageLoop loop;
    SetMessageLoop(&loop);
    playingToggle = 0;
    PlayerEventSink sink;
    for (int32_t state : { 1, 3, 2, 3, 3, 6, 8 })
        sink.PlayStateChange(state);
    sink.MediaError();
    std::vector<WParam> codes;
    Message message;
    while (loop.PeekMessage(message)) {
        EXPECT_EQ(message.window, MainWindowId);
        EXPECT_EQ(message.message, WM_COMMAND);
        EXPECT_EQ(message.lParam, 0);
        codes.push_back(message.wParam);
    }
    EXPECT_EQ(codes, (std::vector<WParam> { 1, 204, 3, 201, 2, 3, 3, 201, 6, 8, 8 }));
    SetMessageLoop(nullptr);
}

class CreatePlayerTest : public PlayerFixture {
protected:
    void SetUp() override
    {
        SetMessageLoop(&loop);
        ResetPlaybackState();
        InstallRecorders();
    }
    void TearDown() override
    {
        ReleasePlayer();
        SetMessageLoop(nullptr);
        playerHooks = PlayerHostHooks {};
    }
};

TEST_F(CreatePlayerTest, UnknownEngineFailsAfterTheSkinFallBack)
{
    std::vector<std::string> steps;
    playerHooks.setLibraryFilesAside = [&] { steps.push_back("aside"); };
    playerHooks.readEngineName = [&](WideString& name) {
        steps.push_back("name");
        name = u"{6BF52A52-394A-11D3-B153-00C04F79FAA6}";
        return true;
    };
    playerHooks.readDefaultPortraitSkin = [&](WideString& skin) {
        steps.push_back("read skin");
        skin = u"portrait.wmz";
        return true;
    };
    playerHooks.writeOcxSkin = [&](const WideString& skin) { steps.push_back("write " + Utf8(skin)); };
    EXPECT_EQ(CreatePlayer(), -1);
    EXPECT_EQ(steps, (std::vector<std::string> { "aside", "name", "read skin", "write portrait.wmz" }));
    EXPECT_EQ(playerHost.player, nullptr);
}

TEST_F(CreatePlayerTest, ConnectsTheSinkAndTakesTheResumePositionFromTheSettings)
{
    settings.lastDuration = 77;
    playerHooks.readEngineName = [](WideString& name) {
        name = u"sim";
        return true;
    };
    ASSERT_EQ(CreatePlayer(), 0);
    EXPECT_TRUE(playerHost.advised);
    EXPECT_EQ(resumePosition, 77);
}

} // namespace
} // namespace kiv::test
