/*
 * Starts the built player as a child process and judges it from outside: by its exit status, its
 * log file and whether its window class answers on a socket. The environment is redirected to
 * temporary folders before the child starts, and the child inherits it. A test starts the player,
 * waits until the class can be found, ends it by message or signal, and reaps it before reading
 * the log. That last order matters, since the closing "quit" line is written on the way out.
 */
#include "../platform/ScopedEnv.h"
#include "LogBytes.h"
#include "base/Text.h"
#include "platform/classes/linux/SocketClasses.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

extern char** environ;

namespace kiv {
namespace {

// Runs the real program: build/bin/kiv with its own runtime and program
// folders, driven through its class socket and signals.
class HeadlessRunTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, not in the order listed here. The folders
    // come first because the environment entries use their paths, and the socket client comes
    // last, when XDG_RUNTIME_DIR already points at the temporary folder.
    HeadlessRunTest()
        : runtimeEnv("XDG_RUNTIME_DIR", runtime.path)
        , homeEnv("KIV_HOME", home.path)
        , displayEnv("DISPLAY", "")
        , configEnv("XDG_CONFIG_HOME", user.path + "/config")
        , userEnv("HOME", user.path)
        , sessionBusEnv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + user.path + "/no-bus")
        , systemBusEnv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + user.path + "/no-bus")
        , programPath(std::string(std::getenv("KIV_BUILD_DIR")) + "/bin/kiv")
    {
        // A variable set to an empty string still exists, so it is removed altogether to leave the
        // child no display to find.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
    }

    // The arguments are taken by value because the program path is inserted as argv[0] and argv
    // needs writable characters. The pointers are collected only after the insertion, which may
    // move the strings. The caller must reap the returned process.
    pid_t Start(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), programPath);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, programPath.c_str(), nullptr, nullptr, argv.data(), environ), 0);
        return pid;
    }

    // Blocks until the child ends. Death by a signal is kept apart from a normal exit by adding
    // 128, so an unhandled SIGTERM (15) gives 143 and cannot pass for 0.
    static int Wait(pid_t pid)
    {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // Waits, without any time assertion, until the player answers on its
    // socket; the bound only keeps a broken build from hanging the suite.
    bool WaitForWindow(pid_t pid)
    {
        // 6000 rounds of 10 ms bound the wait at about a minute.
        for (int i = 0; i < 6000; ++i) {
            if (classes.FindWindow("KIV"))
                return true;
            int status;
            // With WNOHANG this returns 0 while the child runs. If the child has already ended it
            // is reaped here, so the wait stops at once and Wait must not be called for it again.
            if (waitpid(pid, &status, WNOHANG) == pid)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    std::vector<std::string> LogLines()
    {
        std::string text = Utf8(test::DecodeUtf16Le(test::ReadBytes(home.path + "/kiv.log")));
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(text.substr(start, end - start));
        EXPECT_EQ(start, text.size());
        return lines;
    }

    // Nothing of the real user's is touched: settings, buses, music.
    test::TempFolder runtime, home, user;
    test::ScopedEnv runtimeEnv, homeEnv, displayEnv, configEnv, userEnv, sessionBusEnv, systemBusEnv;
    std::string programPath;
    SocketClasses classes;
};

TEST_F(HeadlessRunTest, EndsOnWmCloseFromItsSocketAndLogsQuit)
{
    pid_t pid = Start({ "--headless" });
    ASSERT_TRUE(WaitForWindow(pid));
    ASSERT_TRUE(classes.PostToClass("KIV", 0x0010 /* WM_CLOSE */, 0, 0));
    // Reaping first guarantees that the log is complete when it is read.
    EXPECT_EQ(Wait(pid), 0);
    auto lines = LogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.back().ends_with(" \tquit")) << lines.back();
    EXPECT_FALSE(classes.FindWindow("KIV")) << "the socket went with the player";
}

TEST_F(HeadlessRunTest, EndsOnSigterm)
{
    pid_t pid = Start({ "--headless", "--display", "240x320" });
    ASSERT_TRUE(WaitForWindow(pid));
    kill(pid, SIGTERM);
    // Status 0 rather than 143 shows that the player handled the signal and ended in its normal
    // way.
    EXPECT_EQ(Wait(pid), 0);
    auto lines = LogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.back().ends_with(" \tquit"));
}

TEST_F(HeadlessRunTest, SecondStartExitsAndLeavesTheLogAlone)
{
    pid_t first = Start({ "--headless" });
    ASSERT_TRUE(WaitForWindow(first));
    // The socket answers before the start-up sequence has run; wait until
    // the first one has stopped writing its start-up lines (half a second
    // without a new one: under the sanitizers they come slowly).
    std::string before = test::ReadBytes(home.path + "/kiv.log");
    // Any change in the log sets the count back to 0 and becomes the new baseline, so five equal
    // readings in a row are needed. The loop gives up after 200 rounds, about 20 seconds.
    for (int i = 0, quiet = 0; i < 200 && quiet < 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::string now = test::ReadBytes(home.path + "/kiv.log");
        quiet = now == before ? quiet + 1 : 0;
        before = now;
    }

    EXPECT_EQ(Wait(Start({ "--headless" })), 0);
    // Compares the whole file, so a second start that emptied the log or added a single line would
    // fail.
    EXPECT_EQ(test::ReadBytes(home.path + "/kiv.log"), before);
    EXPECT_TRUE(classes.FindWindow("KIV")) << "the first one still runs";

    kill(first, SIGTERM);
    EXPECT_EQ(Wait(first), 0);
}

TEST_F(HeadlessRunTest, AFailedStartUpSaysWhyAndEndsWithAFailure)
{
    // An engine name that cannot be resolved makes the start-up fail after the log is open, so the
    // reason and the closing line can both be read from it.
    EXPECT_EQ(Wait(Start({ "--headless", "--engine", "no-such-engine" })), 1);
    auto lines = LogLines();
    bool said = false;
    for (const std::string& line : lines)
        said = said || line.find("The media player could not be created") != std::string::npos;
    EXPECT_TRUE(said);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.back().ends_with(" \tquit"));
}

TEST_F(HeadlessRunTest, NoWindowClassEndsWithEFailAndALogLine)
{
    // Something that is not our folder sits where the sockets go.
    {
        // The temporary stream closes at the end of the statement, so the plain file is in place
        // before the player tries to use that path as a folder.
        std::ofstream(runtime.path + "/kiv") << "x";
    }
    // An exit status keeps only the low eight bits: E_FAIL is 0x80004005, which leaves 0x05.
    EXPECT_EQ(Wait(Start({ "--headless" })), 0x05) << "E_FAIL, as far as an exit status carries it";
    auto lines = LogLines();
    bool said = false;
    for (const std::string& line : lines)
        said = said || line.find("cannot register the window class \"KIV\"") != std::string::npos;
    EXPECT_TRUE(said);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.back().ends_with(" \tquit"));
}

TEST_F(HeadlessRunTest, AnswersWithoutOpeningAnything)
{
    for (const char* argument : { "--version", "--help" }) {
        EXPECT_EQ(Wait(Start({ argument })), 0) << argument;
        // access returns 0 for an existing file, so anything else means that no log was created.
        EXPECT_NE(access((home.path + "/kiv.log").c_str(), F_OK), 0) << argument << " made a log";
    }
    EXPECT_EQ(Wait(Start({ "-RegServer" })), 0);
    EXPECT_FALSE(classes.FindWindow("KIV"));
    // A value the option does not accept ends with 2, distinct from the 1 of a failed start-up.
    EXPECT_EQ(Wait(Start({ "--rotate", "7" })), 2);
}

} // namespace
} // namespace kiv
