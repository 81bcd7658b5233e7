#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kiv::test {

// The real program on a script (`kiv --headless --script`), in a folder of
// the test's own: its runtime, home, config and music folders, no session
// bus, the silent sink. systemBus is the system bus it is to talk to (a
// private one, or none). Returns the exit status (128 + the signal when a
// signal ended it); output gets what it wrote to stdout and stderr. A
// launcher (a tracer, say: its path and arguments) runs the program.
inline int RunScript(const std::filesystem::path& folder, const std::string& script, const std::string& display,
    const std::string& systemBus, std::string& output, const std::vector<std::string>& launcher = {})
{
    const std::filesystem::path scriptPath = folder / "script.txt";
    std::ofstream(scriptPath) << script;
    const std::filesystem::path outputPath = folder / "output.txt";
    std::string program = std::string(std::getenv("KIV_BUILD_DIR")) + "/bin/kiv";
    std::vector<std::string> arguments = launcher;
    arguments.insert(arguments.end(),
        { program, "--headless", "--script", scriptPath.string(), "--music", (folder / "music").string(), "--display",
            display });
    std::vector<std::string> environment = {
        "XDG_RUNTIME_DIR=" + (folder / "runtime").string(),
        "KIV_HOME=" + (folder / "home").string(),
        "XDG_CONFIG_HOME=" + (folder / "config").string(),
        "HOME=" + folder.string(),
        "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (folder / "no-bus").string(),
        "DBUS_SYSTEM_BUS_ADDRESS=" + systemBus,
        "KIV_AUDIO_SINK=fakesink sync=true",
    };
    // The sanitizers' settings (suppressions) go with the program.
    for (const char* name : { "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS" })
        if (const char* value = std::getenv(name))
            environment.push_back(std::string(name) + "=" + value);
    std::vector<char*> argv, envp;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0);
    int status = 0;
    waitpid(pid, &status, 0);
    std::ostringstream text;
    text << std::ifstream(outputPath).rdbuf();
    output = text.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace kiv::test
