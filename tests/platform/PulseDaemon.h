#pragma once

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

// pactl against the sound server listening on `socket` (PulseAudio, or
// PipeWire's PulseAudio server); its standard output.
inline std::string PactlAt(const std::string& socket, const std::string& arguments)
{
    std::string output;
    std::string command = "PULSE_SERVER=unix:" + socket + " /usr/bin/pactl " + arguments + " 2>/dev/null";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t got = fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, got);
        pclose(pipe);
    }
    return output;
}

// A PulseAudio daemon of the test's own, in a private runtime folder, with
// null sinks for outputs; PULSE_SERVER points this process and what it
// starts at it. Everything goes when it does.
class PulseDaemon {
public:
    // sinks: the null sinks to load, the first being the default.
    explicit PulseDaemon(std::initializer_list<const char*> sinks)
    {
        if (access("/usr/bin/pulseaudio", X_OK) != 0 || access("/usr/bin/pactl", X_OK) != 0)
            return;
        folder = std::filesystem::temp_directory_path() / ("kiv-pulse-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "run");
        chmod((folder / "run").c_str(), 0700);
        socket = (folder / "native").string();
        std::vector<std::string> arguments
            = { "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes", "--use-pid-file=no",
                  "-F", "/dev/null", "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket };
        for (const char* sink : sinks)
            arguments.push_back(std::string("--load=module-null-sink sink_name=") + sink);
        pid = fork();
        if (pid == 0) {
            setenv("HOME", folder.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
            setenv("PULSE_RUNTIME_PATH", (folder / "run/pulse").c_str(), 1);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            std::vector<char*> argv;
            for (std::string& a : arguments)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv("/usr/bin/pulseaudio", argv.data());
            _exit(127);
        }
        setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
        for (int i = 0; i < 250 && !ready; ++i) {
            ready = Pactl("list short sinks").find(*sinks.begin()) != std::string::npos;
            if (!ready)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    ~PulseDaemon()
    {
        unsetenv("PULSE_SERVER");
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }

    bool Ready() const { return ready; }

    // pactl against this daemon; its standard output.
    std::string Pactl(const std::string& arguments) const { return PactlAt(socket, arguments); }

    // The index of the module that made a sink, or "" when there is none.
    std::string SinkModule(const std::string& sink) const
    {
        std::string modules = Pactl("list short modules");
        size_t at = modules.find("sink_name=" + sink + "\n");
        if (at == std::string::npos)
            at = modules.find("sink_name=" + sink + "\t");
        if (at == std::string::npos)
            return "";
        size_t line = modules.rfind('\n', at);
        line = line == std::string::npos ? 0 : line + 1;
        return modules.substr(line, modules.find('\t', line) - line);
    }

private:
    std::filesystem::path folder;
    std::string socket;
    pid_t pid = 0;
    bool ready = false;
};

} // namespace kiv::test
