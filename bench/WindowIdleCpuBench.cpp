/*
 * Makes a tone track, has the player play it once through PlayFirstTrackOnce, then starts it again
 * in a window, pauses it and reads its CPU time on either side of a sleep. The first case leaves
 * the measured wall span in windowIdleWallSeconds and the second reports that span as its own
 * time. The ratio at the end divides the two, which gives the share of one core.
 */
#include "ChildProcess.h"
#include "Ratio.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace kiv::bench {
namespace {

namespace fs = std::filesystem;

// The real program paused on its now-playing screen, in its SDL window on a
// virtual X server: with nothing on screen changing, its ticks must cost
// next to nothing (well under 1 % of a core). KIV_BENCH_IDLE_SECONDS
// shortens or lengthens the 10 s measurement.

double windowIdleWallSeconds = 0;

double IdleSeconds()
{
    const char* secondsText = std::getenv("KIV_BENCH_IDLE_SECONDS");
    return secondsText ? std::atof(secondsText) : 10.0;
}

// The shell's exit status is the answer: `command -v` gives 0 only for a name it can resolve.
bool Installed(const char* program)
{
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// Keeps NUL bytes and white space as they are, which the UTF-16 log needs. A file that does not
// open reads as empty.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

void BM_WindowIdleCpu(benchmark::State& state)
{
    const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
    if (!fs::exists(bin / "kiv") || !fs::exists(bin / "kivctl") || !Installed("Xvfb") || !Installed("sox")
        || !Installed("lame")) {
        state.SkipWithError("kiv, kivctl, Xvfb, sox or lame is missing");
        return;
    }
    const double seconds = IdleSeconds();
    const fs::path folder = fs::temp_directory_path() / ("kiv-bench-idle-" + std::to_string(getpid()));
    fs::remove_all(folder);
    for (const char* sub : { "runtime", "config", "home", "music/Long Play" })
        fs::create_directories(folder / sub);
    // create_directories leaves the mode to the umask, so the owner-only mode is set here.
    chmod((folder / "runtime").c_str(), 0700);
    std::vector<std::string> env = IsolatedEnvironment(folder.string());
    const std::string music = (folder / "music").string();
    const std::string tone = (folder / "tone.wav").string();
    const std::string track = (folder / "music" / "Long Play" / "01 Long Tone.mp3").string();

    for (auto _ : state) {
        if (Wait(
                Spawn({ "sox", "-n", "-r", "44100", "-c", "2", tone, "synth", "60", "sine", "441", "vol", "0.3" }, env))
                != 0
            || Wait(Spawn({ "lame", "--quiet", "-b", "128", tone, track }, env)) != 0) {
            state.SkipWithError("sox or lame could not make the track");
            break;
        }
        if (!PlayFirstTrackOnce((bin / "kiv").string(), folder.string(), music, env)) {
            state.SkipWithError("the scripted start did not play");
            break;
        }
        // The process id picks a display from 700 to 899: 4321 % 200 is 121, so display :821 and
        // socket X821.
        const int number = 700 + getpid() % 200;
        std::string display(1, ':');
        display += std::to_string(number);
        pid_t xvfb = Spawn({ "Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp" }, env);
        const fs::path socket = "/tmp/.X11-unix/X" + std::to_string(number);
        // Waits for the server's socket for at most 100 x 50 ms, 5 s, then goes on either way.
        for (int i = 0; i < 100 && !fs::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::vector<std::string> windowEnv = env;
        windowEnv.push_back("DISPLAY=" + display);
        windowEnv.push_back("SDL_VIDEODRIVER=x11");
        pid_t player = Spawn({ (bin / "kiv").string(), "--display", "480x640", "--music", music }, windowEnv);
        std::this_thread::sleep_for(std::chrono::seconds(3)); // start-up, resume and first paint
        // A toggle: it pauses only a player that is already playing, hence the wait before it and
        // the log check below.
        Wait(Spawn({ (bin / "kivctl").string(), "play-pause" }, env));
        std::this_thread::sleep_for(std::chrono::seconds(1)); // the pause and the play button's frames
        const CpuReading before = ReadCpu(player);
        const auto wallBefore = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        // Read before the SIGTERM, so the shutdown is not counted.
        const double cpu = CpuSecondsBetween(before, ReadCpu(player));
        windowIdleWallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        kill(player, SIGTERM);
        // The log is read only after the player has exited, and the X server outlives its client.
        Wait(player);
        kill(xvfb, SIGTERM);
        Wait(xvfb);
        // The log is UTF-16, a line's text after a tab: "\tpaused", not "\tunpaused".
        const std::string log = ReadText(folder / "home" / ".local" / "state" / "kiv" / "kiv.log");
        // The length is given because the text holds NULs: 7 characters of 2 bytes are 14.
        if (log.find(std::string("\t\0p\0a\0u\0s\0e\0d\0", 14)) == std::string::npos) {
            state.SkipWithError("the player in the window did not pause");
            break;
        }
        state.SetIterationTime(cpu > 0 ? cpu : 1e-9);
    }
    fs::remove_all(folder);
}
// One repetition, set here over the default of 9, since the fixed waits and the measurement alone
// take 14 s.
BENCHMARK(BM_WindowIdleCpu)->UseManualTime()->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

// One core for as long as the measurement runs (the measured span once there
// is one: the repetitions run in a shuffled order).
void BM_WindowIdleWall(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(windowIdleWallSeconds > 0 ? windowIdleWallSeconds : IdleSeconds());
}
BENCHMARK(BM_WindowIdleWall)->UseManualTime()->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

} // namespace

// The names must carry the suffixes that Iterations(1) and UseManualTime() add, or the ratio
// prints as not measured. For example, 0.05 s of CPU over 10 s gives 0.005.
KIV_RATIO(windowIdleCpu, "window-idle-cpu/core", "BM_WindowIdleCpu/iterations:1/manual_time",
    "BM_WindowIdleWall/iterations:1/manual_time");

} // namespace kiv::bench
