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

extern char** environ;

namespace kiv::bench {
namespace {

namespace fs = std::filesystem;

// The real program playing music in the background (hidden with the talk
// key): it must sleep between the position ticks and the engine's work.
// KIV_BENCH_BACKGROUND_SECONDS shortens the 60 s measurement.

fs::path BinFolder()
{
    return fs::canonical("/proc/self/exe").parent_path();
}

std::vector<std::string> Environment(const fs::path& folder)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        for (const char* drop : { "DISPLAY=", "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR=", "XDG_CONFIG_HOME=", "KIV_HOME=",
                 "KIV_AUDIO_SINK=" }) {
            if (entry.rfind(drop, 0) == 0)
                entry.clear();
        }
        if (!entry.empty())
            env.push_back(entry);
    }
    env.push_back("XDG_RUNTIME_DIR=" + (folder / "runtime").string());
    env.push_back("XDG_CONFIG_HOME=" + (folder / "config").string());
    env.push_back("KIV_AUDIO_SINK=fakesink sync=true");
    return env;
}

double backgroundWallSeconds = 0;

double BackgroundSeconds()
{
    const char* secondsText = std::getenv("KIV_BENCH_BACKGROUND_SECONDS");
    return secondsText ? std::atof(secondsText) : 60.0;
}

// A 22.05 kHz mono tone, 16-bit PCM.
void WriteTone(const fs::path& path, int seconds)
{
    const uint32_t rate = 22050;
    const uint32_t samples = rate * uint32_t(seconds);
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    std::vector<int16_t> data(samples);
    for (uint32_t i = 0; i < samples; ++i)
        data[i] = int16_t((i % 50) < 25 ? 3000 : -3000); // 441 Hz
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size() * 2));
}

void BM_BackgroundCpu(benchmark::State& state)
{
    const fs::path bin = BinFolder();
    for (const char* program : { "kiv", "kivctl" }) {
        if (!fs::exists(bin / program)) {
            state.SkipWithError((std::string(program) + " is not built").c_str());
            return;
        }
    }
    const double seconds = BackgroundSeconds();
    const fs::path folder = fs::temp_directory_path() / ("kiv-bench-background-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "runtime");
    fs::create_directories(folder / "config");
    chmod((folder / "runtime").c_str(), 0700);
    const std::vector<std::string> env = Environment(folder);
    const std::string music = (folder / "music").string();

    for (auto _ : state) {
        // One long track, so the measurement sees playback and not the
        // start of track after track.
        fs::create_directories(folder / "music" / "Long Play");
        WriteTone(folder / "tone.wav", 2 * int(seconds) + 30);
        if (Wait(Spawn({ "/usr/bin/lame", "--quiet", "-b", "128", (folder / "tone.wav").string(),
                           (folder / "music" / "Long Play" / "01 Long Tone.mp3").string() },
                env))
            != 0) {
            state.SkipWithError("lame could not encode the track");
            break;
        }
        if (!PlayFirstTrackOnce((bin / "kiv").string(), folder.string(), music, env)) {
            state.SkipWithError("the scripted start did not play");
            break;
        }
        pid_t player = Spawn({ (bin / "kiv").string(), "--headless", "--music", music }, env);
        std::this_thread::sleep_for(std::chrono::seconds(3)); // start-up, resume and first paint
        Wait(Spawn({ (bin / "kivctl").string(), "raw", "256", "0x72", "0" }, env)); // the talk key hides it
        std::this_thread::sleep_for(std::chrono::seconds(1));
        double cpuBefore = CpuSeconds(player);
        auto wallBefore = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        double cpu = CpuSeconds(player) - cpuBefore;
        backgroundWallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        kill(player, SIGTERM);
        Wait(player);
        state.SetIterationTime(cpu > 0 ? cpu : 1e-9);
    }
    fs::remove_all(folder);
}
// One minute of measuring is steady enough by itself; five would make a
// bench run last six minutes.
BENCHMARK(BM_BackgroundCpu)->UseManualTime()->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

// One core for as long as the measurement runs. The repetitions run in a
// shuffled order, so this may come first: the measured span is used when
// there is one, else the span asked for (they differ by milliseconds).
void BM_BackgroundWall(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(backgroundWallSeconds > 0 ? backgroundWallSeconds : BackgroundSeconds());
}
BENCHMARK(BM_BackgroundWall)->UseManualTime()->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

} // namespace

KIV_RATIO(backgroundCpu, "background-cpu/core", "BM_BackgroundCpu/iterations:1/manual_time",
    "BM_BackgroundWall/iterations:1/manual_time");

} // namespace kiv::bench
