#include "ChildProcess.h"
#include "Ratio.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace kiv::bench {
namespace {

namespace fs = std::filesystem;

// The real program playing on screen (the now-playing screen, headless),
// beside gst-play-1.0 playing the same file to the same sink at the same
// time: the decoder's work is the floor both share, and what kiv adds over
// it (the screen's ticks, the position updates) shows in the ratio.
// KIV_BENCH_PLAYING_SECONDS shortens the 30 s measurement.

// Both programs' CPU seconds over the same stretch of playing, measured once
// for the pair of cases below, by whichever of them runs first: the runner
// shuffles the cases, and a reference read before it was measured would
// count as no time at all.
struct PlayingPair {
    double kivSeconds = 0;
    double gstPlaySeconds = 0;
    std::string error; // why nothing was measured
};

PlayingPair MeasurePair()
{
    PlayingPair pair;
    const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
    if (!fs::exists(bin / "kiv") || std::system("command -v gst-play-1.0 >/dev/null 2>&1") != 0
        || std::system("command -v sox >/dev/null 2>&1") != 0) {
        pair.error = "kiv, gst-play-1.0 or sox is missing";
        return pair;
    }
    const char* secondsText = std::getenv("KIV_BENCH_PLAYING_SECONDS");
    const double seconds = secondsText ? std::atof(secondsText) : 30.0;
    const fs::path folder = fs::temp_directory_path() / ("kiv-bench-playing-" + std::to_string(getpid()));
    fs::remove_all(folder);
    for (const char* sub : { "runtime", "config", "home", "music/Long Play" })
        fs::create_directories(folder / sub);
    chmod((folder / "runtime").c_str(), 0700);
    const std::vector<std::string> env = IsolatedEnvironment(folder);
    const std::string music = (folder / "music").string();
    const std::string track = (folder / "music" / "Long Play" / "01 Long Tone.mp3").string();

    // One long track: a CD's 44.1 kHz stereo at 128 kbit/s.
    const std::string tone = (folder / "tone.wav").string();
    if (Wait(Spawn({ "sox", "-n", "-r", "44100", "-c", "2", tone, "synth", std::to_string(int(seconds) + 30), "sine",
                       "441", "vol", "0.3" },
            env))
            != 0
        || Wait(Spawn({ "lame", "--quiet", "-b", "128", tone, track }, env)) != 0) {
        pair.error = "sox or lame could not make the track";
    } else if (!PlayFirstTrackOnce((bin / "kiv").string(), folder.string(), music, env)) {
        pair.error = "the scripted start did not play";
    } else {
        pid_t player = Spawn({ (bin / "kiv").string(), "--headless", "--music", music }, env);
        pid_t reference = Spawn({ "gst-play-1.0", "--no-interactive", "--audiosink=fakesink sync=true", track }, env);
        std::this_thread::sleep_for(std::chrono::seconds(3)); // start-up, resume and first paint
        const CpuReading playerBefore = ReadCpu(player), referenceBefore = ReadCpu(reference);
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        pair.kivSeconds = CpuSecondsBetween(playerBefore, ReadCpu(player));
        pair.gstPlaySeconds = CpuSecondsBetween(referenceBefore, ReadCpu(reference));
        kill(player, SIGTERM);
        kill(reference, SIGTERM);
        Wait(player);
        Wait(reference);
    }
    fs::remove_all(folder);
    return pair;
}

const PlayingPair& Pair()
{
    static const PlayingPair pair = MeasurePair();
    return pair;
}

// The real program playing on screen (the now-playing screen, headless).
void BM_PlayingCpu(benchmark::State& state)
{
    const PlayingPair& pair = Pair();
    if (!pair.error.empty()) {
        state.SkipWithError(pair.error.c_str());
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(pair.kivSeconds > 0 ? pair.kivSeconds : 1e-9);
}
BENCHMARK(BM_PlayingCpu)->UseManualTime()->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

// gst-play-1.0's CPU time over the same seconds, measured beside kiv.
void BM_GstPlayCpu(benchmark::State& state)
{
    const PlayingPair& pair = Pair();
    if (!pair.error.empty()) {
        state.SkipWithError(pair.error.c_str());
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(pair.gstPlaySeconds > 0 ? pair.gstPlaySeconds : 1e-9);
}
BENCHMARK(BM_GstPlayCpu)->UseManualTime()->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

} // namespace

KIV_RATIO(playingCpu, "playing-cpu/gst-play", "BM_PlayingCpu/iterations:1/manual_time",
    "BM_GstPlayCpu/iterations:1/manual_time");

} // namespace kiv::bench
