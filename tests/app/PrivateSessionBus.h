/*
 * Starts a dbus-daemon and points DBUS_SESSION_BUS_ADDRESS at it while the object lives, then ends
 * the daemon and puts the old address back. RunCommand starts shell commands that inherit this
 * environment and so talk to the private bus.
 */
#pragma once

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>

namespace kiv {

// A session bus of the test's own (dbus-daemon), made the session bus of
// this process and of the programs it runs, so nothing reaches the user's.
class PrivateSessionBus {
public:
    PrivateSessionBus()
    {
        if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
            hadOld = true;
            oldAddress = old;
        }
        FILE* out = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
        if (!out)
            return;
        char line[512];
        // The daemon prints its address first and its process id second, so the two reads must
        // keep this order. Running needs both.
        if (std::fgets(line, sizeof line, out))
            address = Trim(line);
        if (std::fgets(line, sizeof line, out))
            pid = pid_t(std::atol(line));
        pclose(out);
        if (!address.empty())
            setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    }
    ~PrivateSessionBus()
    {
        // A pid of 0 would make kill signal this process's own group.
        if (pid > 0)
            kill(pid, SIGTERM);
        if (hadOld)
            setenv("DBUS_SESSION_BUS_ADDRESS", oldAddress.c_str(), 1);
        else
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    bool Running() const { return !address.empty() && pid > 0; }

private:
    static std::string Trim(std::string text)
    {
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        return text;
    }

    std::string address;
    pid_t pid = 0;
    bool hadOld = false;
    std::string oldAddress;
};

// Runs a command; its standard output without the last newline.
inline std::string RunCommand(const std::string& command, int* exitCode = nullptr)
{
    std::string output;
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return output;
    char buffer[512];
    while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, got);
    int status = pclose(pipe);
    // The exit code is -1 when a signal ended the shell, and is left untouched when popen fails,
    // so callers set a starting value.
    if (exitCode)
        *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}

} // namespace kiv
