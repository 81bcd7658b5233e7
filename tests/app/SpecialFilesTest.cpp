/*
 * Runs the built player as a child process fifteen times, pairing five file names with three kinds
 * of special file. The fixture lays out a temporary tree and points the environment at it, which
 * the child inherits. Each round writes a fresh user.reg, plants the special file, forks, polls
 * the status with playerctl and sends SIGTERM, then judges the exit status, the time taken and the
 * log. The test body and TearDown share pid and socketFd: a value other than 0 or -1 marks
 * something still to be released.
 */
#include "PrivateSessionBus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace kiv {
namespace {

namespace fs = std::filesystem;

enum class Kind { Fifo, CharacterDevice, Socket };

// The words serve twice, in the failure trace and in the log line the test looks for, so they must
// match the program's own wording.
const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::Fifo:
        return "a FIFO";
    case Kind::CharacterDevice:
        return "a character device";
    case Kind::Socket:
        return "a socket";
    }
    return "";
}

// Puts something that is not a regular file where a file is looked for.
// Without the right to make device nodes, a link to one stands in: the
// player follows links, so it meets the device all the same.
bool Plant(Kind kind, const fs::path& path, int* socketFd)
{
    // mkfifo, mknod, symlink and bind all fail on a name that exists, so whatever is there goes
    // first.
    fs::remove(path);
    switch (kind) {
    case Kind::Fifo:
        return mkfifo(path.c_str(), 0644) == 0;
    case Kind::CharacterDevice:
        return mknod(path.c_str(), S_IFCHR | 0644, makedev(1, 5)) == 0 || symlink("/dev/zero", path.c_str()) == 0;
    case Kind::Socket: {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // The terminating zero needs a byte too: with a sun_path of 108 bytes, a path of 107
        // characters still fits and one of 108 is refused.
        if (path.native().size() >= sizeof address.sun_path)
            return false;
        std::strcpy(address.sun_path, path.c_str());
        *socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
        return *socketFd >= 0 && bind(*socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
            && listen(*socketFd, 1) == 0;
    }
    }
    return false;
}

// The real headless program meets a FIFO, a device or a socket under each
// name it opens by itself: it must start, play and end on SIGTERM as ever.
class SpecialFilesTest : public ::testing::Test {
protected:
    PrivateSessionBus bus;
    fs::path folder;
    std::string bin;
    pid_t pid = 0;
    int socketFd = -1;

    void SetUp() override
    {
        if (!bus.Running())
            GTEST_SKIP() << "dbus-daemon is not available";
        const char* build = std::getenv("KIV_BUILD_DIR");
        bin = std::string(build ? build : "build") + "/bin/";
        folder = fs::temp_directory_path() / ("kiv-special-" + std::to_string(getpid()));
        fs::remove_all(folder);
        for (const char* sub : { "config/kiv", "run", "data", "home/gfx", "music/Album" })
            fs::create_directories(folder / sub);
        chmod((folder / "run").c_str(), 0700);
        std::ofstream(folder / "music/Album/01 Track.mp3") << "";
        // Copies, so that planting over a picture leaves the build's own gfx folder as it was.
        for (const auto& entry : fs::directory_iterator(bin + "gfx"))
            fs::copy_file(entry.path(), folder / "home/gfx" / entry.path().filename());
        setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        setenv("KIV_HOME", (folder / "home").c_str(), 1);
    }
    void TearDown() override
    {
        // Still set only when the test body was left between the fork and its waitpid, for example
        // by an exception.
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (socketFd >= 0)
            close(socketFd);
        for (const char* name : { "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "KIV_HOME" })
            unsetenv(name);
        // Empty when SetUp skipped before choosing a folder.
        if (!folder.empty())
            fs::remove_all(folder);
    }

    template <typename Condition> bool WaitFor(Condition condition)
    {
        // 250 tries with 20 ms between them give about five seconds, plus the time the condition
        // itself takes.
        for (int i = 0; i < 250; ++i) {
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // The log is UTF-16; its ASCII is enough to find our lines.
    std::string Log()
    {
        std::ifstream in(folder / "home/kiv.log", std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        std::string text;
        for (char c : bytes.str()) {
            // An ASCII character is stored as its own byte and a zero, so dropping the zeros
            // leaves plain text; other characters come out garbled.
            if (c)
                text.push_back(c);
        }
        return text;
    }
};

TEST_F(SpecialFilesTest, ThePlayerStartsPlaysAndEndsOnSigtermWhateverSitsUnderAName)
{
    const char* names[] = { "music/Album/cover.jpg", "music/Album/folder.jpg", "home/lang.ini", "config/kiv/user.reg",
        "home/gfx/pmusic.png" };
    for (const char* name : names) {
        for (Kind kind : { Kind::Fifo, Kind::CharacterDevice, Kind::Socket }) {
            const fs::path path = folder / name;
            SCOPED_TRACE(std::string(name) + " is " + KindName(kind));
            // The last run ended on the track: this one resumes it, and so
            // looks for its pictures at once. A user.reg that is no file
            // has nothing to resume.
            const bool resumes = std::string(name) != "config/kiv/user.reg";
            // Written before Plant, which replaces it again when user.reg is the name under test.
            // The file is closed at the end of the statement, so the child finds it complete.
            std::ofstream(folder / "config/kiv/user.reg")
                << "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Norvel\\KIV]\n"
                << "\"LastFolder\"=\"" << (folder / "music").string() << "\"\n"
                << "\"LastMusic\"=\"" << (folder / "music/Album/01 Track.mp3").string() << "\"\n";
            ASSERT_TRUE(Plant(kind, path, &socketFd));

            const std::string program = bin + "kiv";
            const std::string music = (folder / "music").string();
            pid = fork();
            if (pid == 0) {
                execl(program.c_str(), program.c_str(), "--headless", "--engine", "sim", "--music", music.c_str(),
                    nullptr);
                // Reached only if execl fails. _exit keeps the child from running the test
                // program's exit handlers, and 127 fails the status check below.
                _exit(127);
            }
            const std::string expected = resumes ? "Playing" : "Stopped";
            EXPECT_TRUE(WaitFor([&] { return RunCommand("playerctl -p kiv status") == expected; }));

            const auto asked = std::chrono::steady_clock::now();
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
            pid = 0;
            const auto took = std::chrono::steady_clock::now() - asked;
            // A process that SIGTERM simply killed would not count as exited, so this asks for an
            // orderly end with code 0.
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            EXPECT_LT(took, std::chrono::seconds(2));

            const std::string log = Log();
            const std::string said = path.string() + " is " + KindName(kind) + ", not a regular file";
            EXPECT_NE(log.find(said), std::string::npos) << log;

            if (socketFd >= 0)
                close(socketFd);
            socketFd = -1;
            // Closing a bound socket leaves its name on disk. A FIFO left at user.reg would block
            // the next round's write until someone read from it.
            fs::remove(path);
            fs::remove(folder / "home/kiv.log");
        }
    }
}

} // namespace
} // namespace kiv
