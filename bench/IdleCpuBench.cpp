/*
 * Measures the CPU time a paused player uses and relates it to one core over the same span.
 * BM_IdleCpu builds a throwaway folder with an encoded track, lets a scripted run make that track
 * the one to resume, then starts the virtual display, the player on it and the pause command, in
 * that order. It reads the player's CPU time on both sides of a sleep, stops the processes and
 * only then checks that the run was valid. The wall time goes through idleWallSeconds to
 * BM_IdleWall, which reports it as the ratio's other side.
 */
#include "ChildProcess.h"
#include "Ratio.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// The real program paused on its now-playing screen, with nothing on
// screen changing: its ticks must cost next to nothing (well under 1 % of a
// core). Once in its SDL window on a virtual X server, once full screen on
// a phone-sized Wayland output (weston nested in a virtual X server).
// KIV_BENCH_IDLE_SECONDS shortens or lengthens the 10 s measurement.

enum Desktop : int { XWindow = 0, WaylandPhone = 1 };

// Indexed by Desktop; 0 means that BM_IdleCpu has not measured that desktop yet.
double idleWallSeconds[2] = { 0, 0 };

double IdleSeconds()
{
    const char* secondsText = std::getenv("KIV_BENCH_IDLE_SECONDS");
    return secondsText ? std::atof(secondsText) : 10.0;
}

bool Installed(const char* program)
{
    // The shell searches this process's PATH, as posix_spawnp does later in Spawn. The name goes
    // into the command unquoted, so pass plain program names only.
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// Keeps zero bytes, which the UTF-16 log is full of; a file that cannot be opened gives an empty
// string.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Polls for at most 100 x 50 ms, about 5 s, and returns either way. A server that never came up
// shows later, when the player is found to have ended.
void WaitFor(const fs::path& path)
{
    for (int i = 0; i < 100 && !fs::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

void BM_IdleCpu(benchmark::State& state)
{
    const Desktop desktop = Desktop(state.range(0));
    const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
    if (!fs::exists(bin / "kiv") || !fs::exists(bin / "kivctl") || !Installed("Xvfb") || !Installed("sox")
        || !Installed("lame") || (desktop == WaylandPhone && !Installed("weston"))) {
        state.SkipWithError("kiv, kivctl, Xvfb, weston, sox or lame is missing");
        return;
    }
    const double seconds = IdleSeconds();
    const fs::path folder = fs::temp_directory_path() / ("kiv-bench-idle-" + std::to_string(getpid()));
    fs::remove_all(folder);
    for (const char* sub : { "runtime", "config", "home", "music/Long Play" })
        fs::create_directories(folder / sub);
    // The XDG rules want the runtime folder open to its owner alone.
    chmod((folder / "runtime").c_str(), 0700);
    std::vector<std::string> env = IsolatedEnvironment(folder.string());
    const std::string music = (folder / "music").string();
    const std::string tone = (folder / "tone.wav").string();
    const std::string track = (folder / "music" / "Long Play" / "01 Long Tone.mp3").string();

    for (auto _ : state) {
        // A minute of sound is enough even for a longer measurement, because the player stands
        // paused during it.
        if (Wait(
                Spawn({ "sox", "-n", "-r", "44100", "-c", "2", tone, "synth", "60", "sine", "441", "vol", "0.3" }, env))
                != 0
            || Wait(Spawn({ "lame", "--quiet", "-b", "128", tone, track }, env)) != 0) {
            state.SkipWithError("sox or lame could not make the track");
            // Leaves by break, not return, so that the folder is still removed below.
            break;
        }
        if (!PlayFirstTrackOnce((bin / "kiv").string(), folder.string(), music, env)) {
            state.SkipWithError("the scripted start did not play");
            break;
        }
        // Display numbers run from 700 to 899, and the two desktops of one run get neighbours:
        // process 12345 takes 845 for the X window and 846 for the phone.
        const int number = 700 + (getpid() + desktop) % 200;
        std::string display(1, ':');
        display += std::to_string(number);
        const char* screen = desktop == XWindow ? "1024x768x24" : "720x1440x24";
        pid_t xvfb = Spawn({ "Xvfb", display, "-screen", "0", screen, "-nolisten", "tcp" }, env);
        // The X server's socket; a client started before it exists could not connect.
        WaitFor("/tmp/.X11-unix/X" + std::to_string(number));
        pid_t weston = -1;
        std::vector<std::string> playerEnv = env;
        std::vector<std::string> arguments = { (bin / "kiv").string(), "--music", music };
        if (desktop == XWindow) {
            playerEnv.push_back("DISPLAY=" + display);
            playerEnv.push_back("SDL_VIDEODRIVER=x11");
            arguments.insert(arguments.end(), { "--display", "480x640" });
        } else {
            std::vector<std::string> westonEnv = env;
            westonEnv.push_back("DISPLAY=" + display);
            weston = Spawn({ "weston", "--backend=x11-backend.so", "--width=720", "--height=1440", "--socket=kiv-wl",
                               "--idle-time=0", "--no-config" },
                westonEnv);
            WaitFor(folder / "runtime" / "kiv-wl");
            // The player gets the Wayland socket but no DISPLAY, so it cannot fall back to the X
            // server that weston itself draws on. The socket's name is resolved in
            // XDG_RUNTIME_DIR, the folder waited on above.
            playerEnv.push_back("WAYLAND_DISPLAY=kiv-wl");
            arguments.push_back("--fullscreen");
        }
        pid_t player = Spawn(arguments, playerEnv);
        std::this_thread::sleep_for(std::chrono::seconds(3)); // start-up, resume and first paint
        // The command toggles, so it pauses only because the player has resumed the track by
        // itself; the log check below confirms it.
        Wait(Spawn({ (bin / "kivctl").string(), "play-pause" }, env));
        std::this_thread::sleep_for(std::chrono::seconds(1)); // the pause and the play button's frames
        const CpuReading before = ReadCpu(player);
        const auto wallBefore = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        const double cpu = CpuSecondsBetween(before, ReadCpu(player));
        // A player that found no display has ended by now, at no cost.
        int status = 0;
        // 0 means still running. A player that has ended is reaped by this call and must not be
        // waited for again.
        const bool running = waitpid(player, &status, WNOHANG) == 0;
        idleWallSeconds[desktop] = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        for (pid_t pid : { player, weston, xvfb }) {
            // The pid test matters: weston stays -1 for the X window, and kill(-1) would signal
            // every process this user may signal. A player already reaped is left out, as its
            // number may belong to another process by now. Clients stop before the servers they
            // draw on.
            if (pid > 0 && (pid != player || running)) {
                kill(pid, SIGTERM);
                Wait(pid);
            }
        }
        if (!running) {
            state.SkipWithError("the player ended: no display");
            break;
        }
        // The log is UTF-16, a line's text after a tab: "\tpaused", not "\tunpaused".
        const std::string log = ReadText(folder / "home" / ".local" / "state" / "kiv" / "kiv.log");
        // The length is given because the literal holds zero bytes: seven characters of two bytes
        // make 14. Without it the string would end after the tab and match any line.
        if (log.find(std::string("\t\0p\0a\0u\0s\0e\0d\0", 14)) == std::string::npos) {
            state.SkipWithError("the player did not pause");
            break;
        }
        // Keeps the reported time above zero even when no CPU use was seen. With 0.05 s used in a
        // 10 s span, the ratio is 0.005, half a percent of a core.
        state.SetIterationTime(cpu > 0 ? cpu : 1e-9);
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_IdleCpu)
    ->Arg(XWindow)
    ->Arg(WaylandPhone)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);

// One core for as long as the measurement runs (the measured span once there
// is one: the repetitions run in a shuffled order).
void BM_IdleWall(benchmark::State& state)
{
    const double measured = idleWallSeconds[state.range(0)];
    for (auto _ : state)
        state.SetIterationTime(measured > 0 ? measured : IdleSeconds());
}
BENCHMARK(BM_IdleWall)
    ->Arg(XWindow)
    ->Arg(WaylandPhone)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

// The first number in each name is the Desktop value given to Arg, and the rest comes from
// Iterations(1) and UseManualTime; keep them in step with the registrations.
KIV_RATIO(windowIdleCpu, "window-idle-cpu/core", "BM_IdleCpu/0/iterations:1/manual_time",
    "BM_IdleWall/0/iterations:1/manual_time");
KIV_RATIO(phoneIdleCpu, "wayland-phone-idle-cpu/core", "BM_IdleCpu/1/iterations:1/manual_time",
    "BM_IdleWall/1/iterations:1/manual_time");

} // namespace kiv::bench
