/*
 * Checks the remote control path from both ends: words parsed into window messages, the sender
 * check on an encoded datagram, and the kivctl program talking to a listener in this process. The
 * first two need no player and call the functions directly. KivctlTest adds a private runtime
 * folder, passed to the child process through the environment, so the command cannot reach a
 * player the user has running. There the messages arrive on another thread and take effect only
 * when the test runs its loop.
 */
#include "ShellFixture.h"

#include "app/ControlCommand.h"
#include "platform/classes/WindowClasses.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace kiv {
namespace {

struct ParseCase {
    std::vector<std::string> words;
    uint32_t message;
    WParam wParam;
    LParam lParam;
};

TEST(ControlCommand, EveryCommandBecomesItsMessage)
{
    // The message numbers are written out instead of using the named constants, so a changed
    // constant shows up here as a failure. Numbers may be decimal or hexadecimal, and the last
    // value of raw may be negative.
    const ParseCase cases[] = {
        { { "play-pause" }, WM_COMMAND, 301, 0 },
        { { "next" }, WM_COMMAND, 302, 0 },
        { { "previous" }, WM_COMMAND, 303, 0 },
        { { "next-if-playing" }, WM_COMMAND, 104, 0 },
        { { "volume", "40" }, WM_COMMAND, 304, 40 },
        { { "volume", "0" }, WM_COMMAND, 304, 0 },
        { { "volume", "100" }, WM_COMMAND, 304, 100 },
        { { "save-volume" }, WM_COMMAND, 305, 0 },
        { { "signal", "0xFF" }, 0x800A, 255, 0 },
        { { "operator" }, 0x8013, 0, 0 },
        { { "sound-mode" }, 0x801E, 0, 0 },
        { { "bluetooth", "1" }, 0x801F, 1, 0 },
        { { "bluetooth", "0" }, 0x801F, 0, 0 },
        { { "wifi", "1" }, 0x8020, 2, 0 }, // Wi-Fi is bit 1
        { { "bt-audio", "6" }, 0x8027, 6, 0 },
        { { "connections", "2" }, 0x802C, 2, 0 },
        { { "skip" }, 0x2B11, 0, 0 },
        { { "raw", "0x800A", "0x1FF", "-7" }, 0x800A, 0x1FF, -7 },
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.words[0]);
        ControlCommand command = ParseControlCommand(c.words);
        // Stops at the first refused command, since its message fields would mean nothing.
        ASSERT_TRUE(command.ok) << command.error;
        EXPECT_EQ(command.message, c.message);
        EXPECT_EQ(command.wParam, c.wParam);
        EXPECT_EQ(command.lParam, c.lParam);
    }
}

TEST(ControlCommand, BadWordsAreRefusedWithAReason)
{
    // Covers unknown words, wrong argument counts, malformed numbers and values just past a limit,
    // such as 101 for volume and 256 for signal. For raw, 0x100000000 is one more than 32 bits can
    // hold, and a negative second value is refused although a negative third one is accepted.
    const std::vector<std::vector<std::string>> bad = {
        {},
        { "dance" },
        { "volume" },
        { "volume", "101" },
        { "volume", "-1" },
        { "volume", "40x" },
        { "volume", "" },
        { "volume", "+4" },
        { "volume", "40", "50" },
        { "next", "1" },
        { "signal", "256" },
        { "wifi", "2" },
        { "raw", "1", "2" },
        { "raw", "0x100000000", "0", "0" },
        { "raw", "1", "-1", "0" },
        { "connections", "99999999999" },
    };
    for (const auto& words : bad) {
        ControlCommand command = ParseControlCommand(words);
        // The empty command has no first word to print.
        EXPECT_FALSE(command.ok) << (words.empty() ? "" : words[0]);
        EXPECT_FALSE(command.error.empty());
    }
}

// The datagram check of the "KIV" endpoint: another user's message never
// reaches the window.
TEST(ControlCommand, ForeignUsersDatagramIsRefused)
{
    uint8_t bytes[ClassDatagramSize];
    EncodeClassDatagram(WM_COMMAND, 301, 0, bytes);
    Message message;
    EXPECT_EQ(CheckClassDatagram(bytes, sizeof bytes, true, 1001, 1000, message), DatagramVerdict::ForeignUser);
    // The two user ids match here, yet the datagram is still refused: without credentials the ids
    // prove nothing.
    EXPECT_EQ(CheckClassDatagram(bytes, sizeof bytes, false, 1000, 1000, message), DatagramVerdict::NoCredentials);
    EXPECT_EQ(CheckClassDatagram(bytes, sizeof bytes, true, 1000, 1000, message), DatagramVerdict::Accepted);
    EXPECT_EQ(message.wParam, 301u);
}

// kivctl against the real class sockets, in a runtime folder of its own.
class KivctlTest : public ShellTest {
protected:
    std::string runtime;
    std::string savedRuntime;
    bool hadRuntime = false;

    void SetUp() override
    {
        // The base class goes first because the runtime path is built from its folder.
        ShellTest::SetUp();
        SetWindowClasses(nullptr); // the socket endpoints
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) {
            // Tells a variable that was unset from one that was empty, so that TearDown can
            // restore either state.
            hadRuntime = true;
            savedRuntime = old;
        }
        runtime = (folder / "runtime").string();
        std::filesystem::create_directories(runtime);
        // Sets the mode outright, whatever the umask left on the new folder.
        chmod(runtime.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    void TearDown() override
    {
        if (hadRuntime)
            setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        ShellTest::TearDown();
    }

    // Runs kivctl; returns its exit code and what it printed.
    int Kivctl(const std::string& arguments, std::string& output)
    {
        // Falls back to a build folder below the working folder when the variable is not set.
        const char* build = std::getenv("KIV_BUILD_DIR");
        // Errors are merged into the pipe so that the tests can look for their wording in output.
        std::string command = std::string(build ? build : "build") + "/bin/kivctl " + arguments + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return -1;
        char buffer[512];
        output.clear();
        while (size_t got = fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, got);
        int status = pclose(pipe);
        // -1 stands for a pipe that did not open or a program that did not exit normally, apart
        // from kivctl's own 0, 1 and 2.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// Nothing listens in the fresh runtime folder, so the command is well formed but has nowhere to
// go: status 1, against 2 for bad usage.
TEST_F(KivctlTest, NoPlayerIsAClearError)
{
    std::string output;
    EXPECT_EQ(Kivctl("play-pause", output), 1);
    EXPECT_NE(output.find("not running"), std::string::npos) << output;
}

TEST_F(KivctlTest, UsageErrorsAreNotConfusedWithAMissingPlayer)
{
    std::string output;
    EXPECT_EQ(Kivctl("volume 400", output), 2);
    EXPECT_NE(output.find("0 to 100"), std::string::npos) << output;
    EXPECT_EQ(Kivctl("--help", output), 0);
    EXPECT_NE(output.find("play-pause"), std::string::npos);
}

TEST_F(KivctlTest, CommandsReachTheRunningPlayer)
{
    // Must exist before the first command and stay alive until the last message has been handled.
    std::unique_ptr<ClassListener> player = GetWindowClasses().Listen("KIV", MainWindowId);
    ASSERT_TRUE(player);
    std::string output;
    ASSERT_EQ(Kivctl("volume 40", output), 0) << output;
    ASSERT_EQ(Kivctl("signal 0x1FF", output), 2); // more than a byte: refused before sending
    // The same oversized value passes through raw, which skips the one-byte check of signal, so
    // the receiving side has to cut 0x1FF down to 0xFF itself.
    ASSERT_EQ(Kivctl("raw 0x800A 0x1FF 0", output), 0) << output;
    ASSERT_EQ(Kivctl("play-pause", output), 0) << output;
    // kivctl is done once its datagrams are sent; the listener's thread
    // posts them a moment later, later still on a loaded machine.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Waits for the pause because play-pause was sent last, after the volume and signal messages.
    // If it never comes, the loop ends after five seconds and the checks below fail instead of the
    // test hanging.
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        loop.RunUntilIdle();
    } while (!playback.paused && std::chrono::steady_clock::now() < until);
    EXPECT_EQ(Volume(), 40);
    EXPECT_EQ(statusValues.signalBars, 15); // only the low byte counts
    EXPECT_TRUE(playback.paused);
}

} // namespace
} // namespace kiv
