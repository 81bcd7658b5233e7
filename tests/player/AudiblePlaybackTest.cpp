#include "MonitorRecorder.h"
#include "PlayerFixture.h"
#include "TestAudioFiles.h"

#include "platform/window/linux/LinuxMessageLoop.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

extern char** environ;

// The real engine playing into a real sound server: a PulseAudio of the
// test's own with a null sink, whose monitor is recorded and compared with
// what the files hold, sample by sample.
namespace kiv::test {
namespace {

constexpr int Rate = 44100;
constexpr uint32_t Patience = 30000; // ms; only a guard against a hang

pid_t Spawn(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void End(pid_t& pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// A PulseAudio with one null sink, on a socket in a folder of its own.
class SoundServer {
public:
    SoundServer()
    {
        socket = folder.File("native");
        setenv("PULSE_RUNTIME_PATH", folder.Path().c_str(), 1);
        setenv("PULSE_STATE_PATH", folder.Path().c_str(), 1);
        setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
        pid = Spawn({ "pulseaudio", "--daemonize=no", "-n", "--exit-idle-time=-1", "--disable-shm=yes",
            "--use-pid-file=no", "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket,
            // Without rewinds: the null sink renders ahead by up to two
            // seconds on its timer, and a rewind after a flushing seek stalls
            // it for that long; a sound card does not. Like PipeWire, it then
            // cannot take back what it has mixed, which the engine's output
            // latency allows for.
            "--load=module-null-sink sink_name=kivtest rate=44100 channels=1 format=s16le norewinds=1" });
        for (int i = 0; pid > 0 && i < 100 && !ready; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ready = std::system("pactl info >/dev/null 2>&1") == 0;
        }
    }
    ~SoundServer()
    {
        End(pid);
        unsetenv("PULSE_SERVER");
        unsetenv("PULSE_RUNTIME_PATH");
        unsetenv("PULSE_STATE_PATH");
    }
    bool ready = false;

private:
    TempFolder folder;
    std::string socket;
    pid_t pid = -1;
};

void WriteMonoWav(const std::string& path, const std::vector<int16_t>& samples, const std::string& extraChunk = {})
{
    auto le = [](std::string& out, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(char(value >> (8 * i)));
    };
    std::string data = "RIFF";
    le(data, uint32_t(36 + samples.size() * 2 + extraChunk.size()), 4);
    data += "WAVEfmt ";
    le(data, 16, 4), le(data, 1, 2), le(data, 1, 2), le(data, Rate, 4), le(data, Rate * 2, 4), le(data, 2, 2);
    le(data, 16, 2);
    data += extraChunk;
    data += "data";
    le(data, uint32_t(samples.size() * 2), 4);
    for (int16_t sample : samples)
        le(data, uint16_t(sample), 2);
    WriteBytes(path, data);
}

// A chirp: every moment of it sounds different, so which moment of the file
// is heard can be told from the recording. Returns the samples written.
std::vector<float> WriteChirp(const std::string& path, size_t length)
{
    std::vector<int16_t> samples;
    std::vector<float> reference;
    for (size_t i = 0; i < length; ++i) {
        double t = double(i) / Rate;
        double value = 0.5 * std::sin(2 * M_PI * (300 * t + 20 * t * t));
        samples.push_back(int16_t(std::lround(value * 32767)));
        reference.push_back(float(samples.back()) / 32768.0f);
    }
    WriteMonoWav(path, samples);
    return reference;
}

// The lag in [from, to] at which the recording best matches the reference
// window starting at refStart (normalised cross-correlation).
long BestLag(const std::vector<float>& recording, const std::vector<float>& reference, size_t refStart, size_t length,
    long from, long to, double* score = nullptr)
{
    long best = from;
    double bestScore = -2;
    for (long lag = from; lag <= to; ++lag) {
        long start = long(refStart) + lag;
        if (start < 0 || size_t(start) + length > recording.size())
            continue;
        double dot = 0, rr = 0, ff = 0;
        for (size_t i = 0; i < length; ++i) {
            double r = recording[size_t(start) + i], f = reference[refStart + i];
            dot += r * f, rr += r * r, ff += f * f;
        }
        double value = rr > 0 && ff > 0 ? dot / std::sqrt(rr * ff) : -1;
        if (value > bestScore)
            bestScore = value, best = lag;
    }
    if (score)
        *score = bestScore;
    return best;
}

size_t FirstSound(const std::vector<float>& samples, float threshold)
{
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::fabs(samples[i]) > threshold)
            return i;
    return samples.size();
}

class AudiblePlaybackTest : public PlayerFixture {
protected:
    static void SetUpTestSuite() { server = new SoundServer(); }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        if (!server->ready)
            GTEST_SKIP() << "PulseAudio could not start (pulseaudio and pactl from packages.txt)";
        setenv("KIV_AUDIO_SINK", "pulsesink", 1);
        StartRealEngine(loop);
        SetVolume(50);
    }
    void TearDown() override
    {
        monitor.reset();
        if (server->ready)
            StopRealEngine();
        setenv("KIV_AUDIO_SINK", "fakesink sync=true", 1);
    }

    // The play order would wrap round after the last track: there the test
    // ends.
    void MoveOnFromFinishedTrack() override
    {
        if (size_t(playPosition.currentIndex) + 1 >= libraryLists.playList.size()) {
            ranOut = true;
            return;
        }
        playOrderPlayerListener.OnTrackFinished();
    }

    // The null sink's monitor, from now on.
    void Record()
    {
        monitor = std::make_unique<MonitorRecorder>("kivtest.monitor", Rate);
        ASSERT_TRUE(monitor->Recording());
    }
    std::vector<float> StopRecording()
    {
        std::vector<float> recording = monitor ? monitor->Stop() : std::vector<float>();
        monitor.reset();
        return recording;
    }

    bool RunUntil(const std::function<bool()>& done) { return RunLoopUntil(loop, Patience, done); }
    void RunFor(int ms)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        RunUntil([&] { return std::chrono::steady_clock::now() >= until; });
    }

    static inline SoundServer* server = nullptr;
    LinuxMessageLoop loop;
    TempFolder folder;
    std::unique_ptr<MonitorRecorder> monitor;
    bool ranOut = false;
};

TEST_F(AudiblePlaybackTest, AnAlbumOfOneSineSplitThreeWaysPlaysWithoutAGapAtACubicHalfVolume)
{
    // One continuous sine cut at odd sample counts, mid-cycle.
    const size_t lengths[] = { 52919, 48337, 44111 };
    std::vector<float> reference;
    std::vector<WideString> paths;
    size_t at = 0;
    for (int part = 0; part < 3; ++part) {
        std::vector<int16_t> samples;
        for (size_t i = 0; i < lengths[part]; ++i, ++at) {
            double value = 0.5 * std::sin(2 * M_PI * 997.0 * double(at) / Rate);
            samples.push_back(int16_t(std::lround(value * 32767)));
            reference.push_back(float(samples.back()) / 32768.0f);
        }
        std::string path = folder.File("part" + std::to_string(part + 1) + ".wav");
        WriteMonoWav(path, samples);
        paths.push_back(Wide(path));
    }
    UsePlayList(paths);
    Record();
    RunFor(300); // the recorder is listening
    ASSERT_EQ(StartTrack(paths[0], 0, false, CurrentAlbumPlace()), 1);
    ASSERT_TRUE(RunUntil([&] { return ranOut; }));
    RunFor(300);
    std::vector<float> recording = StopRecording();

    // The album is placed by the middle of its first track (a sine repeats,
    // but only the true place matches exactly), and its very first samples
    // are heard where that places them: nothing of the start is lost while
    // the sound server takes the new stream on.
    size_t start = FirstSound(recording, 0.01f);
    ASSERT_LT(start + 40000, recording.size()) << "nothing was heard";
    const size_t anchor = 20000;
    long lag = BestLag(recording, reference, anchor, 2048, long(start) - 5000, long(start) + 200);
    const long firstLoud = long(FirstSound(reference, 0.01f / 0.125f));
    std::printf("album starts at recorded sample %ld, first heard %ld samples later\n", lag, long(start) - lag);
    EXPECT_EQ(long(start) - lag, firstLoud) << "the start of the album was not heard";
    ASSERT_LE(lag + long(reference.size()), long(recording.size())) << "the recording is shorter than the album";

    // Each track change: where the next track's first samples are found,
    // against where they are due. Anything else is inserted or lost.
    size_t boundary = 0;
    for (int part = 0; part < 2; ++part) {
        boundary += lengths[part];
        double score = 0;
        long found = BestLag(recording, reference, boundary, 2048, lag - 2000, lag + 4000, &score);
        std::printf("track change %d: %ld samples inserted (match %.6f)\n", part + 1, found - lag, score);
        // FIXME: one run in a few places both changes one sample off the
        // anchor (a sine nearly repeats every 39 cycles); 0 is what is due
        // and what the other runs measure.
        EXPECT_LE(std::labs(found - lag), 1) << "track change " << part + 1;
    }

    // Sample by sample: one gain for the whole album, and no step within the
    // first track.
    const size_t first = lag < 0 ? size_t(-lag) + 64 : 64;
    double dot = 0, ff = 0;
    for (size_t i = first; i < reference.size(); ++i)
        dot += double(recording[size_t(lag + long(i))]) * reference[i], ff += double(reference[i]) * reference[i];
    double gain = dot / ff;
    double worst = 0;
    for (size_t i = first; i < lengths[0]; ++i)
        worst = std::max(worst, std::fabs(recording[size_t(lag + long(i))] - gain * reference[i]));
    std::printf("gain %.5f, worst sample error %.6f of full scale\n", gain, worst);
    EXPECT_NEAR(gain, 0.125, 0.125 * 0.01);
    EXPECT_LT(worst, 3.0 / 32768) << "a click or a step in the waveform";
}

// In a plain file and in an MP3, whose decoder has to start a few frames
// early and drop what comes before the sample asked for.
TEST_F(AudiblePlaybackTest, APositionSetToTheMicrosecondIsWhereTheSoundResumes)
{
    std::string wav = folder.File("chirp.wav");
    const std::vector<float> reference = WriteChirp(wav, size_t(32.0 * Rate) + 77);
    const size_t length = reference.size();
    std::string mp3 = folder.File("chirp.mp3");
    if (std::system(("lame --quiet -b 320 '" + wav + "' '" + mp3 + "'").c_str()) != 0)
        GTEST_SKIP() << "lame is not there (packages.txt)";

    for (const std::string& path : { wav, mp3 }) {
        SCOPED_TRACE(path);
        UsePlayList({ Wide(path) });
        Record();
        RunFor(300);
        ASSERT_EQ(StartTrack(Wide(path), 0, false, CurrentAlbumPlace()), 1);
        ASSERT_TRUE(RunUntil([&] { return GetPositionUs() >= 400000; }));
        SeekToUs(30500000);
        RunFor(900);
        std::vector<float> recording = StopRecording();
        size_t end = recording.size();
        while (end > 0 && std::fabs(recording[end - 1]) < 0.01f)
            --end;
        ASSERT_GT(end, size_t(Rate)) << "nothing was heard";

        // The last of the sound is found in the file, and followed back to
        // the first sample that still matches: there the seek landed.
        const size_t window = 4096;
        const size_t windowStart = end - 2 * window;
        std::vector<float> heard(recording.begin() + long(windowStart), recording.begin() + long(windowStart + window));
        double score = 0;
        long found = BestLag(reference, heard, 0, window, long(30.5 * Rate), long(length - window), &score);
        ASSERT_GT(score, 0.99) << "the end of the sound is not in the file";
        const long lag = found - long(windowStart); // file sample = recorded sample + lag
        double dot = 0, ff = 0;
        for (size_t i = 0; i < window; ++i)
            dot += double(heard[i]) * reference[size_t(found) + i],
                ff += double(reference[size_t(found) + i]) * reference[size_t(found) + i];
        const double gain = dot / ff;
        long first = long(windowStart);
        while (first > 0 && first + lag > 0
            && std::fabs(recording[size_t(first - 1)] - gain * reference[size_t(first - 1 + lag)]) < 0.02 * gain)
            --first;
        const double resumedAt = double(first + lag) / Rate;
        std::printf("%s: resumed at %.4f s (gain %.4f, match %.4f)\n", path.c_str(), resumedAt, gain, score);
        EXPECT_NEAR(resumedAt, 30.5, 0.010);
        EXPECT_NEAR(gain, 0.125, 0.125 * 0.05) << "the volume did not hold from one track to the next";
    }
}

// A track tagged -6.02 dB plays at half its level with "ReplayGain" on,
// on top of the volume; with it off, the tag changes nothing.
TEST_F(AudiblePlaybackTest, ReplayGainFromTheTagsScalesTheSound)
{
    std::vector<int16_t> samples;
    std::vector<float> reference;
    for (size_t i = 0; i < size_t(Rate); ++i) {
        samples.push_back(int16_t(std::lround(0.5 * 32767 * std::sin(2 * M_PI * 523.0 * double(i) / Rate))));
        reference.push_back(float(samples.back()) / 32768.0f);
    }
    // GStreamer reads ReplayGain from an MP3's ID3v2 user text frames.
    WriteMonoWav(folder.File("tone.wav"), samples);
    std::string encoded = folder.File("plain.mp3");
    if (std::system(("lame --quiet -b 192 '" + folder.File("tone.wav") + "' '" + encoded + "'").c_str()) != 0)
        GTEST_SKIP() << "lame is not there (packages.txt)";
    auto frame = [](const std::string& body) {
        std::string out = "TXXX";
        for (int shift : { 24, 16, 8, 0 })
            out.push_back(char(body.size() >> shift));
        return out + std::string(2, '\0') + body;
    };
    std::string frames = frame(std::string("\0REPLAYGAIN_TRACK_GAIN\0-6.02 dB", 31))
        + frame(std::string("\0REPLAYGAIN_TRACK_PEAK\0"
                            "0.5",
            26));
    std::string tag = std::string("ID3\x03\0\0", 6);
    for (int shift : { 21, 14, 7, 0 })
        tag.push_back(char((frames.size() >> shift) & 0x7F));
    const std::string tagged = tag + frames + ReadBytes(encoded);

    // On, off and on again, on one engine: each change holds from the next
    // track on.
    const uint32_t modes[] = { 1, 0, 1 };
    double gains[3] = { 0, 0, 0 };
    for (size_t run = 0; run < 3; ++run) {
        const uint32_t mode = modes[run];
        SCOPED_TRACE(run);
        // A track of its own each time: the same one again is not opened anew.
        std::string path = folder.File("tagged" + std::to_string(run) + ".mp3");
        WriteBytes(path, tagged);
        RegWriteDword(HKEY_CURRENT_USER, u"Software\\Norvel\\KIV", u"ReplayGain", mode);
        ASSERT_TRUE(ApplyPlayerSettings());
        UsePlayList({ Wide(path) });
        SetVolume(50);
        ranOut = false;
        Record();
        RunFor(300);
        ASSERT_EQ(StartTrack(Wide(path), 0, false, CurrentAlbumPlace()), 1);
        ASSERT_TRUE(RunUntil([&] { return ranOut; }));
        RunFor(200);
        std::vector<float> recording = StopRecording();
        StopPlayback(); // nothing of this run is heard in the next
        size_t start = FirstSound(recording, 0.005f);
        ASSERT_LT(start + 30000, recording.size()) << "nothing was heard";
        // The encoder's delay moves the sound; the match finds it.
        long lag = BestLag(recording, reference, 10000, 4096, long(start) - 3000, long(start) + 3000);
        double dot = 0, ff = 0;
        for (size_t i = 10000; i < 30000; ++i)
            dot += double(recording[size_t(lag + long(i))]) * reference[i], ff += double(reference[i]) * reference[i];
        gains[run] = dot / ff;
        std::printf("ReplayGain %u: gain %.5f\n", mode, gains[run]);
    }
    EXPECT_NEAR(gains[1], 0.125, 0.125 * 0.05); // what MP3 keeps of the level
    EXPECT_NEAR(gains[0] / gains[1], 0.5, 0.5 * 0.01);
    EXPECT_NEAR(gains[2] / gains[1], 0.5, 0.5 * 0.01);
}

// What a remote control shows as the position, against what is audible at
// that moment: in steady play, paused, and right after Play.
TEST_F(AudiblePlaybackTest, ThePositionIsWhatIsHeardPlayingPausedAndResumed)
{
    std::string path = folder.File("chirp.wav");
    const std::vector<float> reference = WriteChirp(path, size_t(8 * Rate));
    UsePlayList({ Wide(path) });
    Record();
    RunFor(300);
    ASSERT_EQ(StartTrack(Wide(path), 0, false, CurrentAlbumPlace()), 1);
    ASSERT_TRUE(RunUntil([&] { return GetPositionUs() >= 1000000; }));

    enum Phase { Playing, Paused, Resumed };
    struct Reading {
        Phase phase;
        double playingSample; // in the recording
        double position; // s, as MPRIS reads it
    };
    std::vector<Reading> readings;
    auto read = [&](Phase phase) {
        for (int attempt = 0; attempt < 10; ++attempt) {
            double before = monitor->PlayingNow();
            int64_t position = GetPositionUs();
            double after = monitor->PlayingNow();
            // Unless the test was held up in between, the two moments agree.
            if (after - before < 0.002 * Rate) {
                readings.push_back({ phase, (before + after) / 2, double(position) / 1e6 });
                return;
            }
        }
        ADD_FAILURE() << "no reading without a hold-up";
    };
    for (int i = 0; i < 10; ++i, RunFor(100))
        read(Playing);
    TogglePause();
    for (int i = 0; i < 5; ++i, RunFor(100))
        read(Paused);
    TogglePause();
    for (int i = 0; i < 15; ++i, RunFor(20))
        read(Resumed);
    RunFor(500);
    std::vector<float> recording = StopRecording();
    ASSERT_EQ(readings.size(), 30u);

    // The two stretches of sound, before the pause and after it, each
    // placed in the file where a reading says it should be.
    auto loud = [&](size_t at) {
        double sum = 0;
        for (size_t i = at; i < at + 220 && i < recording.size(); ++i)
            sum += recording[i] * recording[i];
        return sum / 220 > 0.01 * 0.01;
    };
    auto placed = [&](const Reading& reading) {
        const size_t window = 2048;
        size_t at = size_t(reading.playingSample);
        long guess = long(std::lround(reading.position * Rate)) - long(at);
        std::vector<float> heard(recording.begin() + long(at), recording.begin() + long(at + window));
        double score = 0;
        long found
            = BestLag(reference, heard, 0, window, long(at) + guess - Rate / 4, long(at) + guess + Rate / 4, &score);
        EXPECT_GT(score, 0.99) << "the sound at recorded sample " << at << " is not in the file";
        return found - long(at); // file sample = recorded sample + lag
    };
    const Reading& steady = readings[5];
    const Reading& resumed = readings.back();
    ASSERT_LT(size_t(resumed.playingSample) + 4096, recording.size()) << "the recording is short";
    const long lagBefore = placed(steady);
    const long lagAfter = placed(resumed);
    size_t stopped = size_t(steady.playingSample);
    while (stopped < recording.size() && loud(stopped))
        stopped += 220;
    size_t restarted = stopped;
    while (restarted < recording.size() && !loud(restarted))
        restarted += 220;
    // To the sample: the first and last loud samples.
    while (stopped > 0 && std::fabs(recording[stopped]) < 0.02)
        --stopped;
    while (restarted < recording.size() && std::fabs(recording[restarted]) < 0.02)
        ++restarted;
    const double stoppedAt = double(long(stopped) + lagBefore) / Rate;
    const double restartedAt = double(long(restarted) + lagAfter) / Rate;
    std::printf("sound stopped at %.4f s, went on at %.4f s\n", stoppedAt, restartedAt);

    double worst[3] = { 0, 0, 0 };
    for (const Reading& reading : readings) {
        // Heard: the moment of the file playing; while paused, the last one
        // heard; after Play and before the sound, the one about to be heard.
        double heard = reading.phase == Paused ? stoppedAt
            : reading.phase == Playing         ? (reading.playingSample + double(lagBefore)) / Rate
                                       : std::max(restartedAt, (reading.playingSample + double(lagAfter)) / Rate);
        double off = reading.position - heard;
        if (std::fabs(off) > std::fabs(worst[reading.phase]))
            worst[reading.phase] = off;
    }
    std::printf("position minus heard, worst: playing %+.4f s, paused %+.4f s, resumed %+.4f s\n", worst[Playing],
        worst[Paused], worst[Resumed]);
    for (double off : worst)
        EXPECT_LT(std::fabs(off), 0.050);
    EXPECT_NEAR(restartedAt, stoppedAt, 0.050) << "Play went on from elsewhere";
}

} // namespace
} // namespace kiv::test
