#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The programs the whole-process benchmarks start beside each other: each
// with its own environment, quiet, and its CPU time read from /proc.
namespace kiv::bench {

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
