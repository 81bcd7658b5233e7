#include "SimPlayerFixture.h"
#include "TestAudioFiles.h"
#include "base/TimerIds.h"
#include "library/PlayPosition.h"

namespace kiv::test {
namespace {

using Calls = std::vector<std::string>;

class PlayerEventsTest : public SimPlayerFixture { };

TEST_F(PlayerEventsTest, ResumeAt95OnWindowsMobile6PausesSeeksAndPlaysAtBuffering)
{
    ASSERT_EQ(StartTrack(u"/music/a/01.mp3", 95, false, CurrentAlbumPlace()), 1);
    EXPECT_TRUE(playback.restorePositionPending);
    EXPECT_EQ(playback.positionSeconds, 95);
    // It plays from the start until the file is open.
    EXPECT_EQ(TakeCalls(), (Calls { "url /music/a/01.mp3", "play" }));

    Pump();
    EXPECT_EQ(TakeCalls(), (Calls { "pause", "seek 95", "play" }));
    EXPECT_FALSE(playback.restorePositionPending);
    EXPECT_FALSE(playback.paused);
    EXPECT_TRUE(TimerRunning(TimerPosition));
    EXPECT_EQ(engine->GetCurrentPosition(), 95);
}

TEST_F(PlayerEventsTest, ResumeAt95OnWindowsMobile5SeeksAtFirstPlayingAndPlaysAtPaused)
{
    UseWindowsMobile5();
    ASSERT_EQ(StartTrack(u"/music/a/01.mp3", 95, false, CurrentAlbumPlace()), 1);
    Pump();
    // 201 pauses and seeks; the paused event plays again; the second playing
    // event brings no 201.
    EXPECT_EQ(TakeCalls(), (Calls { "url /music/a/01.mp3", "play", "pause", "seek 95", "play" }));
    EXPECT_EQ(commands, (std::vector<uint32_t> { 1, 204, 3, 201, 2, 3 }));
    EXPECT_FALSE(playback.restorePositionPending);
    EXPECT_TRUE(TimerRunning(TimerPosition));
    EXPECT_EQ(playback.playingToggle, 0);
}

TEST_F(PlayerEventsTest, ResumeWhileStartedPausedOnlySeeks)
{
    for (uint32_t version : { 1u, 2u }) {
        SCOPED_TRACE(version);
        osMinorVersion = version;
        ASSERT_EQ(StartTrack(u"/music/a/01.mp3", 95, true, CurrentAlbumPlace()), 1);
        RestorePosition();
        Pump();
        EXPECT_EQ(TakeCalls(), (Calls { "url /music/a/01.mp3", "seek 95" }));
        EXPECT_TRUE(playback.paused);
        EXPECT_FALSE(TimerRunning(TimerPosition));
        playback.restorePositionPending = false;
    }
}

// On Windows Mobile 5 a stopped event ends the track only when it is not the
// first after the start and comes more than 1.5 s after it.
TEST_F(PlayerEventsTest, WindowsMobile5StoppedEventRules)
{
    struct Case {
        const char* name;
        uint32_t firstStopAfterMs; // the stopped event that the start brings
        uint32_t secondStopAfterMs; // 0: none
        int nextTracks;
    } cases[] = {
        { "second stop 1 s after the start", 0, 1000, 0 },
        { "second stop 10 s after the start", 0, 10000, 1 },
        { "first stop 10 s after the start is ignored", 10000, 0, 0 },
        { "first stop late, second at 12 s", 10000, 12000, 1 },
    };
    UseWindowsMobile5();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nextTrackCalls = 0;
        uint32_t start = clock.TickCount();
        ASSERT_EQ(StartTrack(u"/music/a/01.mp3", 0, false, CurrentAlbumPlace()), 1);
        AdvanceMs(c.firstStopAfterMs);
        Pump();
        EXPECT_FALSE(playback.trackJustStarted);
        if (c.secondStopAfterMs) {
            AdvanceMs(start + c.secondStopAfterMs - clock.TickCount());
            engine->Report(PlayStateStopped);
            Pump();
        }
        AdvanceMs(5000); // no delayed move either
        Pump();
        EXPECT_EQ(nextTrackCalls, c.nextTracks);
    }
}

TEST_F(PlayerEventsTest, WindowsMobile5IgnoresMediaEndedAndErrors)
{
    UseWindowsMobile5();
    ASSERT_EQ(StartTrack(u"/music/a/01.mp3", 0, false, CurrentAlbumPlace()), 1);
    Pump();
    AdvanceMs(3000);
    engine->Report(PlayStateMediaEnded);
    engine->ReportError();
    Pump();
    EXPECT_EQ(nextTrackCalls, 0);
}

TEST_F(PlayerEventsTest, WindowsMobile6EndOfTrackGoesToTheNextTrack)
{
    ASSERT_EQ(StartTrack(u"/music/a/01.mp3", 0, false, CurrentAlbumPlace()), 1);
    Pump();
    playback.restorePositionPending = true;
    AdvanceMs(5000);
    engine->EndItem();
    Pump();
    EXPECT_FALSE(playback.restorePositionPending);
    EXPECT_EQ(orderStarts, (std::vector<std::string> { "/music/a/02.mp3" }));
    EXPECT_EQ(engine->url, u"/music/a/02.mp3");
    EXPECT_FALSE(playback.paused);
}

TEST_F(PlayerEventsTest, EndOfTrackWithShuffleGoesToAnotherTrack)
{
    settings.playShuffle = 1;
    ASSERT_EQ(StartTrack(u"/music/a/01.mp3", 0, false, CurrentAlbumPlace()), 1);
    AdvanceMs(5000);
    engine->EndItem();
    Pump();
    ASSERT_EQ(orderStarts.size(), 1u);
    EXPECT_NE(orderStarts[0], "/music/a/01.mp3");
}

TEST_F(PlayerEventsTest, PausedPlayerStaysPausedOnTheNextTrack)
{
    ASSERT_EQ(StartTrack(u"/music/a/01.mp3", 0, true, CurrentAlbumPlace()), 1);
    AdvanceMs(5000);
    engine->EndItem();
    Pump();
    EXPECT_EQ(orderStarts, (std::vector<std::string> { "/music/a/02.mp3" }));
    EXPECT_TRUE(playback.paused);
}

// Restarting the track (the previous-track key far into it) stops and plays
// again; on Windows Mobile 5 that stop is not the end of the track.
TEST_F(PlayerEventsTest, RestartIsNotTheEndOfTheTrack)
{
    UseWindowsMobile5();
    ASSERT_EQ(StartTrack(u"/music/a/01.mp3", 0, false, CurrentAlbumPlace()), 1);
    Pump();
    AdvanceMs(10000);
    TakeCalls();
    RestartTrack();
    EXPECT_EQ(TakeCalls(), (Calls { "stop", "play" }));
    Pump();
    AdvanceMs(5000);
    Pump();
    EXPECT_EQ(nextTrackCalls, 0);
}

TEST_F(PlayerEventsTest, WindowsMobile6StoppedEventsNeverSkip)
{
    ASSERT_EQ(StartTrack(u"/music/a/01.mp3", 0, false, CurrentAlbumPlace()), 1);
    AdvanceMs(10000);
    engine->Stop();
    Pump();
    EXPECT_EQ(nextTrackCalls, 0);
}

TEST_F(PlayerEventsTest, MediaErrorOnWindowsMobile6SkipsToTheNextTrack)
{
    engine->SetItem(u"/music/a/bad.mp3", { 0, {}, {}, {}, true });
    ASSERT_EQ(StartTrack(u"/music/a/bad.mp3", 0, false, CurrentAlbumPlace()), 1);
    AdvanceMs(2000);
    Pump();
    EXPECT_EQ(nextTrackCalls, 1);
}

TEST_F(PlayerEventsTest, MediaErrorWithNothingLoadedDoesNothing)
{
    engine->ReportError();
    engine->Report(PlayStateMediaEnded);
    AdvanceMs(5000);
    Pump();
    EXPECT_EQ(nextTrackCalls, 0);
    EXPECT_FALSE(TimerRunning(TimerSkipDelay));
}

// A whole album of broken files: every start fails at once, and the host
// moves on at most once a second.
TEST_F(PlayerEventsTest, BrokenAlbumIsWalkedAtMostOncePerSecond)
{
    engine->SetAllBroken(true);
    std::vector<WideString> album;
    for (int i = 0; i < 40; ++i)
        album.push_back(u"/music/broken/" + Wide(std::to_string(i)) + u".mp3");
    UsePlayList(album);
    ASSERT_EQ(StartTrack(album[0], 0, false, CurrentAlbumPlace()), 1);
    for (int step = 0; step < 100; ++step) { // 10 s in steps of 100 ms
        Pump();
        AdvanceMs(100);
    }
    Pump();
    EXPECT_GE(nextTrackCalls, 9);
    EXPECT_LE(nextTrackCalls, 10);
}

TEST_F(PlayerEventsTest, EarlyEndWaitsAndAStartInBetweenCancelsTheMove)
{
    ASSERT_EQ(StartTrack(u"/music/a/01.mp3", 0, false, CurrentAlbumPlace()), 1);
    AdvanceMs(300);
    engine->EndItem();
    Pump();
    EXPECT_EQ(nextTrackCalls, 0);
    EXPECT_TRUE(TimerRunning(TimerSkipDelay));
    // The user picks another track before the move is made.
    ASSERT_EQ(StartTrack(u"/music/a/02.mp3", 0, false, CurrentAlbumPlace()), 1);
    AdvanceMs(2000);
    Pump();
    EXPECT_EQ(nextTrackCalls, 0);
}

TEST_F(PlayerEventsTest, PlayingStartsThePositionTickerUnlessPaused)
{
    ASSERT_EQ(StartTrack(u"/music/a/01.mp3", 0, true, CurrentAlbumPlace()), 1);
    Pump();
    engine->Report(PlayStatePlaying);
    Pump();
    EXPECT_FALSE(TimerRunning(TimerPosition));
    TogglePause();
    Pump();
    EXPECT_TRUE(TimerRunning(TimerPosition));
}

TEST_F(PlayerEventsTest, TitlesComeFromThePlayerWhenTheTagsHaveNone)
{
    struct Case {
        uint32_t version;
    } cases[] = { { 1 }, { 2 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        pictures.clear();
        osMinorVersion = c.version;
        engine->SetBehaviour(
            c.version == 1 ? SimEngine::Behaviour::WindowsMobile5 : SimEngine::Behaviour::WindowsMobile6);
        engine->SetItem(u"/music/a/untagged.wav", { 61.7, u"Engine Title", u"Engine Album", u"Engine Artist", false });
        ASSERT_EQ(StartTrack(u"/music/a/untagged.wav", 0, false, CurrentAlbumPlace()), 1);
        EXPECT_TRUE(playback.useMediaMetadata);
        EXPECT_EQ(pictures[TrackTextPicture::Title], "untagged");
        EXPECT_EQ(pictures[TrackTextPicture::Album], "");
        Pump();
        if (c.version == 1) {
            // Windows Mobile 5 reports the metadata with the paused state.
            EXPECT_EQ(pictures[TrackTextPicture::Album], "");
            TogglePause();
            Pump();
        }
        EXPECT_EQ(pictures[TrackTextPicture::Title], "Engine Title");
        EXPECT_EQ(pictures[TrackTextPicture::TitleFull], "Engine Title");
        EXPECT_EQ(pictures[TrackTextPicture::Album], "Engine Album");
        EXPECT_EQ(pictures[TrackTextPicture::Artist], "Engine Artist");
        EXPECT_EQ(playback.durationSeconds, 61);
        EXPECT_FALSE(playback.useMediaMetadata);
        TogglePause();
    }
}

TEST_F(PlayerEventsTest, TaggedTrackKeepsItsOwnTexts)
{
    TempFolder folder;
    std::string path = folder.File("01.wav");
    WriteWav(path, 0.5);
    AppendId3v1(path, "Tag Title", "Tag Artist", "Tag Album");
    engine->SetItem(Wide(path), { 200, u"Engine Title", u"Engine Album", {}, false });
    ASSERT_EQ(StartTrack(Wide(path), 0, false, CurrentAlbumPlace()), 1);
    Pump();
    EXPECT_EQ(pictures[TrackTextPicture::Title], "Tag Title");
    EXPECT_EQ(pictures[TrackTextPicture::Album], "Tag Album");
    EXPECT_EQ(pictures[TrackTextPicture::Artist], "Tag Artist");
    EXPECT_EQ(playback.durationSeconds, 200);
}

TEST_F(PlayerEventsTest, EmptyPlayerAnswersLeaveThePicturesAlone)
{
    TempFolder folder;
    WideString path = Wide(folder.File("x.wav"));
    WriteWav(folder.File("x.wav"), 3.5);
    engine->SetItem(path, { 0, {}, u"Only Album", {}, false });
    ASSERT_EQ(StartTrack(path, 0, false, CurrentAlbumPlace()), 1);
    Pump();
    EXPECT_EQ(pictures[TrackTextPicture::Title], "x");
    EXPECT_EQ(pictures[TrackTextPicture::Album], "Only Album");
    EXPECT_EQ(pictures[TrackTextPicture::Artist], "");
    // The player does not know the length; the headers' stands.
    EXPECT_EQ(playback.durationSeconds, 3);
}

} // namespace
} // namespace kiv::test

namespace kiv::test {
namespace {

// With "Gapless" on, the engine is told the track the play order would
// start next and goes on with it by itself; the host sees the same events
// and makes the same calls as when the engine opens each track anew.
TEST_F(PlayerEventsTest, AnEngineThatGoesOnByItselfLooksToTheHostLikeANewStart)
{
    std::vector<std::vector<uint32_t>> seen;
    std::vector<Calls> made;
    for (uint32_t gapless : { 1u, 0u }) {
        SCOPED_TRACE(gapless);
        RegWriteDword(HKEY_CURRENT_USER, u"Software\\Norvel\\KIV", u"Gapless", gapless);
        ASSERT_TRUE(ApplyPlayerSettings());
        MoveCurrentTrack(0);
        ASSERT_EQ(StartTrack(u"/music/a/01.mp3", 0, false, CurrentAlbumPlace()), 1);
        Pump();
        EXPECT_EQ(engine->nextUrl, gapless ? u"/music/a/02.mp3" : u"");
        TakeCalls();
        commands.clear();

        AdvanceMs(5000);
        engine->EndItem();
        Pump();
        EXPECT_EQ(playPosition.currentTrack, u"/music/a/02.mp3");
        EXPECT_EQ(engine->url, u"/music/a/02.mp3");
        EXPECT_EQ(engine->GetPlayState(), PlayStatePlaying);
        EXPECT_TRUE(engine->continuedUrl.empty()); // taken by the start
        EXPECT_EQ(engine->nextUrl, gapless ? u"/music/a/03.mp3" : u"");
        seen.push_back(commands);
        made.push_back(TakeCalls());
    }
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(made[0], made[1]);
}

// A start the user makes while the next track is queued opens the track
// asked for, and forgets the queued one.
TEST_F(PlayerEventsTest, AStartOfAnotherTrackForgetsTheQueuedOne)
{
    ASSERT_EQ(StartTrack(u"/music/a/01.mp3", 0, false, CurrentAlbumPlace()), 1);
    Pump();
    ASSERT_EQ(engine->nextUrl, u"/music/a/02.mp3");
    MoveCurrentTrack(2);
    ASSERT_EQ(StartTrack(u"/music/a/03.mp3", 0, false, CurrentAlbumPlace()), 1);
    EXPECT_TRUE(engine->nextUrl.empty());
    Pump();
    EXPECT_EQ(engine->nextUrl, u"/music/a/01.mp3"); // the list wraps round
}

} // namespace
} // namespace kiv::test
