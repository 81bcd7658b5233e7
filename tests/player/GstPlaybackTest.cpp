#include "PlayerFixture.h"
#include "TestAudioFiles.h"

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

class GstPlaybackTest : public PlayerFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        setenv("KIV_AUDIO_SINK", "fakesink sync=true", 0);
        SetMessageLoop(&loop);
        ResetPlaybackState();
        InstallRecorders();
        playerHooks.readEngineName = [](WideString& name) {
            name = Wide(GetParam());
            return true;
        };
        playerHooks.nextTrack = [this] {
            ++nextTrackCalls;
            if (current + 1 >= tracks.size()) {
                ranOut = true;
                return;
            }
            ++current;
            Start();
        };
        ASSERT_EQ(CreatePlayer(), 0);
        ASSERT_TRUE(ApplyPlayerSettings());
    }

    void TearDown() override
    {
        if (HasFailure()) {
            std::string trace;
            for (const Seen& s : seen)
                trace += std::to_string(s.code) + "@" + std::to_string(s.track) + " ";
            ADD_FAILURE() << "codes seen (code@track): " << trace;
        }
        ReleasePlayer();
        SetMessageLoop(nullptr);
        playerHooks = PlayerHostHooks {};
    }

    void Start()
    {
        ASSERT_EQ(StartTrack(Wide(tracks[current]), 0, paused), 1);
        startTicks.push_back(trackStartTick);
    }

    void Dispatch(const Message& message)
    {
        if (message.message == WM_COMMAND) {
            seen.push_back({ uint32_t(message.wParam), current });
            HandlePlayerCommand(uint32_t(message.wParam));
        } else if (message.message == WM_TIMER) {
            if (message.wParam == PositionTickerTimer)
                positionSeconds = GetPositionSeconds();
            else
                HandlePlayerTimer(uint32_t(message.wParam));
        }
    }

    // Runs the main window's loop until done says so; false on time-out.
    bool RunUntil(const std::function<bool()>& done)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Patience);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            Message message;
            if (loop.WaitMessage(message, 50))
                Dispatch(message);
        }
        return true;
    }

    int Count(uint32_t code, size_t track)
    {
        int count = 0;
        for (const Seen& s : seen)
            count += s.code == code && s.track == track;
        return count;
    }

    TempFolder folder;
    std::vector<std::string> tracks;
    size_t current = 0;
    bool ranOut = false;
    std::vector<uint32_t> startTicks;
    std::vector<Seen> seen;
};

TEST_P(GstPlaybackTest, PlaysSeeksPausesAndGoesOnToTheNextTrackByItself)
{
    tracks = { folder.File("tone.wav"), folder.File("tone.mp3") };
    WriteWav(tracks[0], 4);
    if (!EncodeMp3(tracks[0], tracks[1], "Sine Title", "Sine Artist", "Sine Album"))
        WriteWav(tracks[1], 4); // FIXME: without lame the second track is a WAV too

    Start();
    ASSERT_TRUE(RunUntil([&] { return Count(PlayStatePlaying, 0) >= 1; }));
    EXPECT_EQ(Count(PlayStateBuffering, 0), 1);
    ASSERT_TRUE(RunUntil([&] { return GetPositionSeconds() >= 1; }));
    EXPECT_TRUE(TimerRunning(PositionTickerTimer));
    EXPECT_GE(durationSeconds, 3); // from the engine: the MediaFile is not wired here

    TogglePause();
    ASSERT_TRUE(RunUntil([&] { return Count(PlayStatePaused, 0) >= 1; }));
    SeekTo(2);
    ASSERT_TRUE(RunUntil([&] { return GetPositionSeconds() == 2; }));
    EXPECT_TRUE(paused);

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

TEST_P(GstPlaybackTest, BrokenFilesAreSkippedNoFasterThanOncePerSecond)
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

TEST_P(GstPlaybackTest, RefusesWhatCannotNameAFile)
{
    for (const std::string& path :
        { std::string(), std::string("relative/song.mp3"), folder.Path(), "/" + std::string(300, 'a') + ".mp3" })
        EXPECT_EQ(StartTrack(Wide(path), 0, false), -1) << path;
    EXPECT_FALSE(trackLoaded);
}

TEST_P(GstPlaybackTest, VolumeRunsFromZeroToAHundred)
{
    SetVolume(40);
    EXPECT_EQ(GetVolume(), 40);
    SetVolume(250);
    EXPECT_EQ(GetVolume(), 100);
}

INSTANTIATE_TEST_SUITE_P(Engines, GstPlaybackTest, ::testing::Values("playbin"));

} // namespace
} // namespace kiv::test
