#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

// The programs the whole-process benchmarks start beside each other: each
// with its own environment, quiet, and its CPU time read from /proc.
namespace kiv::bench {

// This process's environment for a program of its own in `folder`: its
// own home, runtime, configuration, state and cache folders below it, no
// display and no sound server (the sink that plays in real time and throws
// the sound away).
inline std::vector<std::string> IsolatedEnvironment(const std::string& folder)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool keep = true;
        for (const char* drop : { "DISPLAY=", "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR=", "XDG_CONFIG_HOME=",
                 "XDG_STATE_HOME=", "XDG_CACHE_HOME=", "HOME=", "KIV_HOME=", "KIV_AUDIO_SINK=" })
            keep = keep && entry.rfind(drop, 0) != 0;
        if (keep)
            env.push_back(entry);
    }
    env.push_back("HOME=" + folder + "/home");
    env.push_back("XDG_RUNTIME_DIR=" + folder + "/runtime");
    env.push_back("XDG_CONFIG_HOME=" + folder + "/config");
    env.push_back("KIV_AUDIO_SINK=fakesink sync=true");
    return env;
}

// Starts the program (a path, or a name found on PATH) with its output
// thrown away; -1 when it cannot be started.
inline pid_t Spawn(std::vector<std::string> arguments, const std::vector<std::string>& environment)
{
    std::vector<char*> argv, envp;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = environment;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The exit status, or -1 when the process did not exit by itself.
inline int Wait(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// User plus system time of a process and all its threads, in seconds.
inline double CpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    size_t end = text.rfind(')');
    if (end == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        if (i == 15)
            stime = std::stoull(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// A process's CPU time at one moment. The ticks of /proc/PID/stat count
// hundredths of a second, a twentieth of what a player that takes 2 % of a
// core uses in 10 s; the kernel's run time of each thread (schedstat) is in
// nanoseconds, but forgets a thread once it has ended.
struct CpuReading {
    double tickSeconds = 0; // the whole process, ended threads included
    std::map<long, uint64_t> threadNanoseconds; // each live thread
};

inline CpuReading ReadCpu(pid_t pid)
{
    CpuReading reading;
    reading.tickSeconds = CpuSeconds(pid);
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = opendir(tasks.c_str());
    if (!folder)
        return reading;
    while (dirent* entry = readdir(folder)) {
        char* end = nullptr;
        const long tid = std::strtol(entry->d_name, &end, 10);
        if (tid <= 0 || *end != 0)
            continue;
        std::ifstream schedstat(tasks + "/" + entry->d_name + "/schedstat");
        uint64_t nanoseconds = 0;
        if (schedstat >> nanoseconds)
            reading.threadNanoseconds[tid] = nanoseconds;
    }
    closedir(folder);
    return reading;
}

// The CPU seconds from one reading to a later one, from the threads' run
// times (a thread started in between counts whole, as it should). A thread
// that ended in between takes its last run time with it: when the ticks,
// which keep it, say more than their own rounding beyond the threads' sum,
// the ticks are the figure.
inline double CpuSecondsBetween(const CpuReading& before, const CpuReading& after)
{
    const double ticks = after.tickSeconds - before.tickSeconds;
    if (before.threadNanoseconds.empty() || after.threadNanoseconds.empty())
        return ticks;
    uint64_t nanoseconds = 0;
    for (const auto& [tid, now] : after.threadNanoseconds) {
        auto then = before.threadNanoseconds.find(tid);
        const uint64_t start = then == before.threadNanoseconds.end() ? 0 : then->second;
        nanoseconds += now > start ? now - start : 0;
    }
    const double threads = double(nanoseconds) / 1e9;
    const double rounding = 2.0 / double(sysconf(_SC_CLK_TCK));
    return ticks - threads > rounding ? ticks : threads;
}

// A scripted run of kiv that taps the first row, sees it play and quits, so
// that the settings name that track as the last one: the next start of kiv
// resumes it. False when the track did not play.
inline bool PlayFirstTrackOnce(const std::string& kiv, const std::string& folder, const std::string& music,
    const std::vector<std::string>& environment)
{
    const std::string script = folder + "/start.txt";
    std::ofstream(script) << "tick 20\ntap 100 64\nwait 1000\nexpect playing\nquit\n";
    return Wait(Spawn({ kiv, "--headless", "--script", script, "--music", music, "--display", "240x320" }, environment))
        == 0;
}

} // namespace kiv::bench
