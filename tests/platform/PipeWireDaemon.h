/*
 * Runs a private sound server for tests as four child processes, started in the order in which
 * they depend on each other. The constructor gives up early when a program is missing and
 * otherwise polls until the card's sink is listed, so a test must ask Ready() before using the
 * rest. Plug and Unplug send lines down a pipe to the fake card's standard input, and Pactl asks
 * the server about the result. The destructor copes with whatever stage the constructor reached.
 */
#pragma once

#include "PulseDaemon.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kiv::test {

// A PipeWire server of the test's own (pipewire, its session manager and its
// PulseAudio server) in a private runtime folder, with one sound card whose
// headphone jack the test plugs and pulls (kiv-fake-headphones). PULSE_SERVER
// points this process and what it starts at it. Everything goes when it does.
class PipeWireDaemon {
public:
    // Must be the name the fake card gives its sink, since the constructor waits for it in the
    // sink list.
    static constexpr const char* sinkName = "kiv_fake_headphones";

    explicit PipeWireDaemon(const std::string& fakeCard)
    {
        for (const char* program :
            { "/usr/bin/pipewire", "/usr/bin/wireplumber", "/usr/bin/pipewire-pulse", "/usr/bin/pactl" })
            if (access(program, X_OK) != 0)
                return;
        if (access(fakeCard.c_str(), X_OK) != 0)
            return;
        folder = std::filesystem::temp_directory_path() / ("kiv-pipewire-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        for (const char* sub : { "run", "config", "state" })
            std::filesystem::create_directories(folder / sub);
        chmod((folder / "run").c_str(), 0700);
        socket = (folder / "run/pulse/native").string();
        pids.push_back(Spawn({ "/usr/bin/pipewire" }, nullptr));
        // The next two programs connect to this socket, so it has to exist first. The wait is at
        // most 250 x 20 ms, 5 seconds.
        for (int i = 0; i < 250 && !std::filesystem::exists(folder / "run/pipewire-0"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        pids.push_back(Spawn({ "/usr/bin/wireplumber" }, nullptr));
        pids.push_back(Spawn({ "/usr/bin/pipewire-pulse" }, nullptr));
        // Made after the other three were started, so none of them inherits an end of the pipe.
        int input[2];
        if (pipe(input) != 0)
            return;
        pids.push_back(Spawn({ fakeCard }, input));
        close(input[0]);
        jack = input[1];
        setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
        // The sink is listed only once the server, its PulseAudio side and the card all work
        // together, so this one check covers them all.
        for (int i = 0; i < 250 && !ready; ++i) {
            ready = Pactl("list short sinks").find(sinkName) != std::string::npos;
            if (!ready)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (ready)
            Pactl(std::string("set-default-sink ") + sinkName);
    }

    ~PipeWireDaemon()
    {
        unsetenv("PULSE_SERVER");
        if (jack >= 0)
            close(jack); // the card ends with its input
        // Last started, first stopped: the clients end before the server they use, and all have
        // been waited for before their folder is removed.
        for (auto pid = pids.rbegin(); pid != pids.rend(); ++pid) {
            // A failed fork leaves -1 in the list, and kill(-1) would signal every process this
            // user may signal.
            if (*pid > 0) {
                kill(*pid, SIGTERM);
                waitpid(*pid, nullptr, 0);
            }
        }
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }

    bool Ready() const { return ready; }

    // The headphone jack of the card.
    void Unplug() { Say("unplug\n"); }
    void Plug() { Say("plug\n"); }

    // pactl against this server; its standard output.
    std::string Pactl(const std::string& arguments) const { return PactlAt(socket, arguments); }

private:
    void Say(const char* line)
    {
        if (jack >= 0 && write(jack, line, std::char_traits<char>::length(line)) < 0)
            perror("kiv-fake-headphones");
    }

    // The parent returns at once with the child's id, or -1 if fork failed; the code below the
    // return runs in the child only.
    pid_t Spawn(std::vector<std::string> arguments, const int* input)
    {
        pid_t pid = fork();
        if (pid != 0)
            return pid;
        setenv("HOME", folder.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
        // Either variable could lead the child to another server than the one in the private
        // runtime folder.
        unsetenv("PIPEWIRE_REMOTE");
        unsetenv("PULSE_SERVER");
        if (input) {
            dup2(input[0], 0);
            close(input[0]);
            // If the card kept its copy of the write end, it would never see its input end when
            // the destructor closes jack.
            close(input[1]);
        }
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> argv;
        for (std::string& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv failed. _exit leaves without running the test program's exit
        // handlers or flushing its copied buffers a second time.
        _exit(127);
    }

    std::filesystem::path folder;
    std::string socket;
    std::vector<pid_t> pids;
    // The write end of the card's input pipe; -1 until the card has been started.
    int jack = -1;
    bool ready = false;
};

} // namespace kiv::test
