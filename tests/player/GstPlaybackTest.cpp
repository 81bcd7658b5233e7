#include "../../tools/demo-library/DemoAlbums.h"
#include "PlayerFixture.h"
#include "TestAudioFiles.h"
#include "base/TimerIds.h"
#include "library/PlayPosition.h"
#include "player/PlayerListener.h"

#include "platform/clock/Clock.h"
#include "platform/window/linux/LinuxMessageLoop.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <functional>

// The host on real GStreamer, with the audio going to a fake sink that
// keeps real time. Waits are long and nothing is timed: a loaded machine
// only makes the tests slower.
namespace kiv::test {
namespace {

constexpr uint32_t Patience = 30000; // ms for anything the engine should do

struct Seen {
    uint32_t code;
    size_t track;
};

class GstPlaybackTest : public PlayerFixture {
protected:
    void SetUp() override { StartRealEngine(loop); }

    void TearDown() override
    {
        if (HasFailure()) {
            std::string trace;
            for (const Seen& s : seen)
                trace += std::to_string(s.code) + "@" + std::to_string(s.track) + " ";
            ADD_FAILURE() << "codes seen (code@track): " << trace;
        }
        StopRealEngine();
    }

    void OnCommand(uint32_t code) override { seen.push_back({ code, current }); }

    // The play order would wrap round at the end of the list: there the
    // test's music has run out, and nothing more starts.
    void MoveOnFromFinishedTrack() override
    {
        ++nextTrackCalls;
        if (size_t(playPosition.currentIndex) + 1 >= libraryLists.playList.size()) {
            ranOut = true;
            return;
        }
        playOrderPlayerListener.OnTrackFinished();
        current = size_t(playPosition.currentIndex);
        startTicks.push_back(playback.trackStartTick);
    }

    // The play list is the test's tracks; the first starts.
    void Start(int32_t startSeconds = 0, bool startPaused = false)
    {
        std::vector<WideString> list;
        for (const std::string& track : tracks)
            list.push_back(Wide(track));
        UsePlayList(list);
        MoveCurrentTrack(int32_t(current));
        ASSERT_EQ(StartTrack(Wide(tracks[current]), startSeconds, startPaused, CurrentAlbumPlace()), 1);
        startTicks.push_back(playback.trackStartTick);
    }

    // Runs the main window's loop until done says so; false on time-out.
    bool RunUntil(const std::function<bool()>& done) { return RunLoopUntil(loop, Patience, done); }

    int Count(uint32_t code, size_t track)
    {
        int count = 0;
        for (const Seen& s : seen)
            count += s.code == code && s.track == track;
        return count;
    }

    LinuxMessageLoop loop;
    TempFolder folder;
    std::vector<std::string> tracks;
    size_t current = 0;
    bool ranOut = false;
    std::vector<uint32_t> startTicks;
    std::vector<Seen> seen;
};

TEST_F(GstPlaybackTest, PlaysSeeksPausesAndGoesOnToTheNextTrackByItself)
{
    tracks = { folder.File("tone.wav"), folder.File("tone.mp3") };
    WriteWav(tracks[0], 4);
    if (!EncodeMp3(tracks[0], tracks[1], "Sine Title", "Sine Artist", "Sine Album"))
        WriteWav(tracks[1], 4); // FIXME: without lame the second track is a WAV too

    Start();
    ASSERT_TRUE(RunUntil([&] { return Count(PlayStatePlaying, 0) >= 1; }));
    EXPECT_EQ(Count(PlayStateBuffering, 0), 1);
    ASSERT_TRUE(RunUntil([&] { return GetPositionSeconds() >= 1; }));
    EXPECT_TRUE(TimerRunning(TimerPosition));
    EXPECT_GE(playback.durationSeconds, 3); // from the engine: the MediaFile is not wired here

    TogglePause();
    ASSERT_TRUE(RunUntil([&] { return Count(PlayStatePaused, 0) >= 1; }));
    SeekTo(2);
    ASSERT_TRUE(RunUntil([&] { return GetPositionSeconds() == 2; }));
    EXPECT_TRUE(playback.paused);

    TogglePause();
    ASSERT_TRUE(RunUntil([&] { return Count(PlayStatePlaying, 0) >= 2; }));
    ASSERT_TRUE(RunUntil([&] { return current == 1; }));
    EXPECT_EQ(Count(PlayStateMediaEnded, 0), 1);

    ASSERT_TRUE(RunUntil([&] { return Count(PlayStatePlaying, 1) >= 1 && GetPositionSeconds() >= 1; }));
    if (ReadBytes(tracks[1]).rfind("RIFF", 0) != 0) {
        // No tags reader is wired, so the texts come from the engine.
        EXPECT_EQ(pictures[TrackTextPicture::Title], "Sine Title");
        EXPECT_EQ(pictures[TrackTextPicture::Artist], "Sine Artist");
        EXPECT_EQ(pictures[TrackTextPicture::Album], "Sine Album");
    }
    ASSERT_TRUE(RunUntil([&] { return ranOut; }));

    StopPlayback();
    size_t before = seen.size();
    ASSERT_TRUE(RunUntil([&] {
        for (size_t i = before; i < seen.size(); ++i)
            if (seen[i].code == PlayStateStopped)
                return true;
        return false;
    }));
}

TEST_F(GstPlaybackTest, BrokenFilesAreSkippedNoFasterThanOncePerSecond)
{
    tracks = { folder.File("garbage.mp3"), folder.File("missing.mp3"), folder.File("short.wav"),
        folder.File("truncated.mp3"), folder.File("good.wav") };
    std::string noise;
    for (int i = 0; i < 4096; ++i)
        noise.push_back(char((i * 7919 + 13) % 251));
    WriteBytes(tracks[0], noise);
    WriteWav(tracks[2], 0.2, 5); // claims 5 s, holds 0.2 s
    WriteWav(folder.File("full.wav"), 2);
    if (EncodeMp3(folder.File("full.wav"), folder.File("full.mp3"), "T", "A", "B"))
        WriteBytes(tracks[3], ReadBytes(folder.File("full.mp3")).substr(0, 700));
    else
        WriteBytes(tracks[3], ReadBytes(folder.File("full.wav")).substr(0, 30));
    WriteWav(tracks[4], 2);

    Start();
    ASSERT_TRUE(RunUntil([&] { return current == 4 && Count(PlayStatePlaying, 4) >= 1; }));
    ASSERT_EQ(startTicks.size(), 5u);
    for (size_t i = 1; i < startTicks.size(); ++i)
        EXPECT_GE(startTicks[i] - startTicks[i - 1], 1000u) << "track " << i;
    EXPECT_EQ(Count(PlayStatePlaying, 0), 0);
    EXPECT_EQ(Count(PlayStatePlaying, 1), 0);
    // The truncated WAV plays what it holds.
    EXPECT_EQ(Count(PlayStatePlaying, 2), 1);
}

// The demo library's formats, one track of each album, and a WMA, played
// through by themselves as fast as the fake sink takes them.
class GstDemoLibraryTest : public GstPlaybackTest {
protected:
    void SetUp() override
    {
        const char* before = getenv("KIV_AUDIO_SINK");
        std::string kept = before ? before : "";
        setenv("KIV_AUDIO_SINK", "fakesink sync=false", 1);
        GstPlaybackTest::SetUp();
        if (before)
            setenv("KIV_AUDIO_SINK", kept.c_str(), 1);
        else
            unsetenv("KIV_AUDIO_SINK");
    }
};

TEST_F(GstDemoLibraryTest, EveryFormatPlaysToItsEnd)
{
    const char* build = getenv("KIV_BUILD_DIR");
    std::string generator = std::string(build ? build : ".") + "/bin/kiv-demo-library";
    ASSERT_EQ(std::system(("'" + generator + "' '" + folder.Path() + "' >/dev/null").c_str()), 0);
    std::vector<std::string> titles;
    for (const demo::Album& album : demo::albums) {
        struct stat written;
        if (stat(folder.File(album.folder).c_str(), &written) != 0)
            continue; // the WMA album, where GStreamer cannot make WMA
        tracks.push_back(folder.File(std::string(album.folder) + "/" + album.tracks[0].file));
        titles.push_back(album.tracks[0].title);
    }
    if (EncodeWma(folder.File("tone.wma"))) {
        tracks.push_back(folder.File("tone.wma"));
        titles.push_back("");
    }
    std::vector<std::string> shownTitles;
    // Each title shown, at the play list index of the track it came with.
    struct TitleRecorder final : PlayerListener {
        std::vector<std::string>& shown;
        explicit TitleRecorder(std::vector<std::string>& titles)
            : shown(titles)
        {
            playerListeners.Add(this);
        }
        ~TitleRecorder() override { playerListeners.Remove(this); }
        void OnTrackText(TrackTextPicture picture, const WideString& text, TextPictureStyle) override
        {
            const size_t current = size_t(playPosition.currentIndex);
            if (picture == TrackTextPicture::Title && !text.empty() && shown.size() <= current)
                shown.resize(current + 1);
            if (picture == TrackTextPicture::Title && !text.empty())
                shown[current] = Utf8(text);
        }
    } titleRecorder { shownTitles };

    Start();
    ASSERT_TRUE(RunUntil([&] { return ranOut; }));
    for (size_t i = 0; i < tracks.size(); ++i) {
        SCOPED_TRACE(tracks[i]);
        // Opened, played and ended: a media error would give 8 alone.
        EXPECT_EQ(Count(PlayStateBuffering, i), 1);
        EXPECT_GE(Count(PlayStatePlaying, i), 1);
        EXPECT_GE(Count(PlayStateMediaEnded, i), 1);
        // No tag reader is wired: what shows is the file name, then the
        // engine's title where the tags have one.
        if (!titles[i].empty()) {
            EXPECT_EQ(shownTitles.at(i), titles[i]);
        }
    }
}

// Starts faster than the engine can open the files: only the last one
// counts, plays and ends once.
TEST_F(GstPlaybackTest, QuickSuccessiveStartsLeaveTheLastOnePlaying)
{
    tracks = { folder.File("a.wav"), folder.File("b.wav"), folder.File("c.wav") };
    for (const std::string& track : tracks)
        WriteWav(track, 1.5);
    current = 2;
    Start();
    for (int round = 0; round < 5; ++round)
        for (const std::string& track : tracks)
            ASSERT_EQ(StartTrack(Wide(track), 0, false, CurrentAlbumPlace()), 1);
    ASSERT_TRUE(RunUntil([&] { return ranOut; }));
    EXPECT_EQ(nextTrackCalls, 1);
    // (A start that opened before the next one came may have reported too.)
    EXPECT_GE(Count(PlayStatePlaying, 2), 1);
}

// The last run's position restored on the real engine, with either
// version's reactions; on Windows Mobile 5 the end of the track is then
// told by the stopped event that follows it.
TEST_F(GstPlaybackTest, ResumesAtASavedPositionOnBothVersions)
{
    for (uint32_t version : { 1u, 2u }) {
        SCOPED_TRACE(version);
        osMinorVersion = version;
        tracks = { folder.File("long.wav"), folder.File("next.wav") };
        WriteWav(tracks[0], 4);
        WriteWav(tracks[1], 1.5);
        current = 0;
        ranOut = false;
        seen.clear();

        Start(2);
        ASSERT_TRUE(RunUntil([&] { return !playback.restorePositionPending && GetPositionSeconds() >= 2; }));
        EXPECT_FALSE(playback.paused);
        ASSERT_TRUE(RunUntil([&] { return current == 1; }));
        ASSERT_TRUE(RunUntil([&] { return ranOut; }));
    }
}

TEST_F(GstPlaybackTest, ResumesPausedAtASavedPosition)
{
    tracks = { folder.File("long.wav") };
    WriteWav(tracks[0], 4);
    Start(3, true);
    ASSERT_TRUE(RunUntil([&] { return !playback.restorePositionPending && GetPositionSeconds() == 3; }));
    EXPECT_TRUE(playback.paused);
    EXPECT_EQ(Count(PlayStatePlaying, 0), 0);
    TogglePause();
    ASSERT_TRUE(RunUntil([&] { return ranOut; }));
    EXPECT_EQ(Count(PlayStatePlaying, 0), 1);
}

TEST_F(GstPlaybackTest, RefusesWhatCannotNameAFile)
{
    // A named pipe would block whoever opens it until someone writes.
    ASSERT_EQ(mkfifo(folder.File("pipe.mp3").c_str(), 0600), 0);
    for (const std::string& path : { std::string(), std::string("relative/song.mp3"), folder.Path(),
             folder.File("pipe.mp3"), "/" + std::string(300, 'a') + ".mp3" })
        EXPECT_EQ(StartTrack(Wide(path), 0, false, CurrentAlbumPlace()), -1) << path;
    EXPECT_FALSE(playback.trackLoaded);
}

TEST_F(GstPlaybackTest, VolumeRunsFromZeroToAHundred)
{
    SetVolume(40);
    EXPECT_EQ(GetVolume(), 40);
    SetVolume(250);
    EXPECT_EQ(GetVolume(), 100);
}

} // namespace
} // namespace kiv::test

namespace kiv::test {
namespace {

TEST(GstEngineTest, AnAudioSinkThatDoesNotParseFallsBackToTheDefault)
{
    const char* before = getenv("KIV_AUDIO_SINK");
    std::string kept = before ? before : "";
    setenv("KIV_AUDIO_SINK", "no-such-sink ! !", 1);
    std::unique_ptr<MediaEngine> engine = CreateMediaEngine(u"playbin");
    if (before)
        setenv("KIV_AUDIO_SINK", kept.c_str(), 1);
    else
        unsetenv("KIV_AUDIO_SINK");
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(Utf8(engine->VersionInfo()).rfind("GStreamer 1.", 0), 0u);
    EXPECT_EQ(CreateMediaEngine(u"playbin3"), nullptr);
    EXPECT_EQ(CreateMediaEngine(u""), nullptr);
}

} // namespace
} // namespace kiv::test
