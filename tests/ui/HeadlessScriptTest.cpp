#include "ScriptedRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace kiv {
namespace {

namespace fs = std::filesystem;

// The real program, headless, driven by a script file: its exit status and
// what it printed.
class HeadlessScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Numbered, not named after the test: the socket path below it must
        // stay within the 108 bytes of a socket address.
        static int count = 0;
        folder
            = fs::temp_directory_path() / ("kiv-script-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
        fs::remove_all(folder);
        for (const char* sub : { "runtime", "home", "config", "music" })
            fs::create_directories(folder / sub);
        ::chmod((folder / "runtime").c_str(), 0700);
    }
    void TearDown() override { fs::remove_all(folder); }

    int Run(const std::string& script, std::string& output, const std::string& display = "240x320")
    {
        return test::RunScript(folder, script, display, "unix:path=" + (folder / "no-bus").string(), output);
    }

    fs::path folder;
};

TEST_F(HeadlessScriptTest, RunsToTheEndAndQuits)
{
    std::string output;
    EXPECT_EQ(
        Run("# starts on the track list\ntick 3\nexpect view MusicList\nwait 200\nexpect paused\nquit\n", output), 0)
        << output;
}

TEST_F(HeadlessScriptTest, AFailedExpectationSaysWhatItSawAndExitsOne)
{
    std::string output;
    EXPECT_EQ(Run("tick 1\nexpect view NowPlaying\ntick 1\n", output), 1);
    EXPECT_NE(output.find("line 2: expectation failed; saw view MusicList"), std::string::npos) << output;
}

TEST_F(HeadlessScriptTest, AScriptItCannotReadEndsTheRun)
{
    std::string output;
    EXPECT_EQ(Run("tick 1\nfly to 3 4\n", output), 2);
    EXPECT_NE(output.find("line 2: unknown command"), std::string::npos) << output;
}

TEST_F(HeadlessScriptTest, PlaysATappedRowAndWritesScreenshots)
{
    // The demo library and the skin, as a real run has them.
    std::string build = std::getenv("KIV_BUILD_DIR");
    fs::remove_all(folder / "music");
    std::string demo = build + "/bin/kiv-demo-library " + (folder / "music").string() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(demo.c_str()), 0);
    fs::copy(fs::path(build) / "bin" / "gfx", folder / "home" / "gfx", fs::copy_options::recursive);
    fs::path shots = fs::path(build) / "screenshots";
    fs::create_directories(shots);

    // The first row of the track list, in display pixels.
    for (auto [size, x, y] : { std::tuple { "240x320", 100, 64 }, std::tuple { "480x640", 200, 128 } }) {
        fs::remove_all(folder / "config");
        fs::create_directories(folder / "config");
        std::string name = size;
        std::string script = "tick 20\n"
                             "expect view MusicList\n"
                             "shot "
            + (shots / ("driver-track-list-" + name + ".png")).string()
            + "\n"
              "tap "
            + std::to_string(x) + " " + std::to_string(y)
            + "\n"
              "wait 1000\n"
              "expect view NowPlaying\n"
              "expect playing\n"
              "expect title Dawn\n"
              "tick 10\n"
              "shot "
            + (shots / ("driver-now-playing-" + name + ".png")).string()
            + "\n"
              "key Return\n"
              "wait 500\n"
              "expect paused\n"
              "quit\n";
        std::string output;
        EXPECT_EQ(Run(script, output, name), 0) << name << ": " << output;
        EXPECT_TRUE(fs::exists(shots / ("driver-now-playing-" + name + ".png"))) << name;
    }
}

// A saved last track that the library no longer holds (the music moved,
// another folder was chosen) is not a dead now-playing screen: the program
// starts on the track list, as a first run does, and the log says why.
TEST_F(HeadlessScriptTest, AStaleLastTrackStartsOnTheTrackList)
{
    std::ofstream(folder / "music" / "01 Here.mp3") << "";
    fs::create_directories(folder / "elsewhere");
    const fs::path stale = folder / "elsewhere" / "01 Gone.mp3";
    std::ofstream(stale) << "";
    fs::create_directories(folder / "config" / "kiv");
    std::ofstream(folder / "config" / "kiv" / "user.reg") << "Windows Registry Editor Version 5.00\n\n"
                                                             "[HKEY_CURRENT_USER\\Software\\Norvel\\KIV]\n"
                                                             "\"LastMusic\"=\""
            + stale.string() + "\"\n\"SaveLastMusic\"=hex(4):01\n";
    std::string output;
    EXPECT_EQ(Run("tick 20\nexpect view MusicList\nkey Return\ntick 5\nexpect view MusicList\nquit\n", output), 0)
        << output;

    std::ifstream log(folder / "home" / "kiv.log", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    std::string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(bytes[i + 1] == 0 ? bytes[i] : '?');
    EXPECT_NE(text.find("ResumeLastTrack: " + stale.string() + " is not in the library"), std::string::npos) << text;
}

} // namespace
} // namespace kiv
