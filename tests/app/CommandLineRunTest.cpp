/*
 * Runs the built player through the shell against a throwaway tree of home, config, state and
 * runtime folders, and judges it by exit status, stderr and log file. SetUp makes a demo library
 * and three small scripts; a test picks a script and passes the arguments under test to Run, which
 * leaves stderr in said. What is being checked is how paths and options typed by a user are
 * understood, so the quoting in the cases matters.
 */
#include "../platform/ScopedEnv.h"
#include "LogBytes.h"
#include "base/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kiv {
namespace {

// The real program started as a user starts it from a shell: music folders
// and files given relative to the working folder, with "~", as file://
// URIs; a folder that is missing or empty is said, not passed over.
class CommandLineRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = temp.path;
        for (const char* sub : { "/run", "/home", "/config", "/state", "/cwd", "/home/Empty" })
            std::filesystem::create_directories(root + sub);
        // Replaces the default mode with 0700, as a runtime folder is meant to be private to its
        // user.
        std::filesystem::permissions(root + "/run", std::filesystem::perms::owner_all);
        const std::string build = std::getenv("KIV_BUILD_DIR");
        // A fatal failure here keeps the test body from running without a library.
        ASSERT_EQ(
            std::system(("\"" + build + "/bin/kiv-demo-library\" \"" + root + "/cwd/Music\" >/dev/null 2>&1").c_str()),
            0);
        program = build + "/bin/kiv";
        // The tap script has to touch a list row before it expects playback; the resume script
        // never taps, so there the arguments alone must start a track.
        std::ofstream(root + "/tap.txt") << "tick 20\ntap 100 64\nwait 1000\nexpect playing\nquit\n";
        std::ofstream(root + "/resume.txt") << "tick 20\nwait 1000\nexpect playing\nquit\n";
        std::ofstream(root + "/list.txt") << "tick 20\nwait 500\nquit\n";
    }

    // Runs kiv in the working folder `cwd` with `arguments`; the exit
    // status, with stderr in `said`.
    int Run(const std::string& arguments)
    {
        // The arguments go in unescaped, so a case must bring its own shell quotes. Clearing
        // KIV_HOME and the display variables keeps the caller's session from deciding the result.
        const std::string command = "cd \"" + root + "/cwd\" && env -u DISPLAY -u WAYLAND_DISPLAY -u KIV_HOME HOME=\""
            + root + "/home\" XDG_RUNTIME_DIR=\"" + root + "/run\" XDG_CONFIG_HOME=\"" + root
            + "/config\" XDG_STATE_HOME=\"" + root + "/state\" DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent \""
            + program + "\" " + arguments + " >/dev/null 2>\"" + root + "/said.txt\"";
        const int status = std::system(command.c_str());
        std::ifstream in(root + "/said.txt");
        std::stringstream text;
        text << in.rdbuf();
        said = text.str();
        // A run ended by a signal gives -1, which no test expects, so a crash cannot pass for an
        // exit status.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Log() const { return Utf8(test::DecodeUtf16Le(test::ReadBytes(root + "/state/kiv/kiv.log"))); }

    test::TempFolder temp;
    std::string root, program, said;
};

TEST_F(CommandLineRunTest, RelativeHomeAndUriFoldersAndFilesPlay)
{
    // Lets ~/Music lead to the same library as the working folder's Music.
    std::filesystem::create_symlink(root + "/cwd/Music", root + "/home/Music");
    struct Case {
        std::string arguments;
        // The script's name without its .txt ending.
        const char* script;
    } cases[] = {
        { "--music Music", "tap" }, // the first row of the list plays
        { "--music=./Music/../Music/", "tap" },
        { "--music '~/Music'", "tap" },
        { "Music", "resume" }, // a folder given to open starts its first track
        { "'Music/Artists/Aurora Tones/Night Drive/02 \xC3\x89t\xC3\xA9.mp3'", "resume" },
        { "'file://" + root + "/cwd/Music/Artists/Aurora%20Tones/Night%20Drive/02%20%C3%89t%C3%A9.mp3'", "resume" },
    };
    for (const Case& c : cases) {
        // Settings saved by one case must not help the next one to find its music.
        std::filesystem::remove_all(root + "/config");
        EXPECT_EQ(Run("--headless --display 240x320 --script \"" + root + "/" + c.script + ".txt\" " + c.arguments), 0)
            << c.arguments << ": " << said;
        EXPECT_EQ(said, "") << c.arguments;
    }
}

TEST_F(CommandLineRunTest, AMissingOrEmptyMusicFolderIsSaidOnStderrAndInTheLog)
{
    struct Case {
        const char* folder;
        const char* words;
    } cases[] = {
        { "nowhere", "does not exist" },
        { "'~/Empty'", "holds no tracks" },
    };
    // Neither folder makes the run fail: the status stays 0 and the words are the only sign. They
    // differ between the cases, so a log line left by the first cannot satisfy the second.
    for (const Case& c : cases) {
        EXPECT_EQ(Run("--headless --script \"" + root + "/list.txt\" --music " + c.folder), 0) << said;
        EXPECT_NE(said.find(c.words), std::string::npos) << c.folder << ": " << said;
        EXPECT_NE(Log().find(c.words), std::string::npos) << c.folder;
    }
}

TEST_F(CommandLineRunTest, AnUnknownOptionPrintsTheUsageAndEndsWith2)
{
    EXPECT_EQ(Run("--bogus"), 2);
    EXPECT_NE(said.find("unknown option --bogus"), std::string::npos) << said;
    EXPECT_NE(said.find("usage: kiv"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(root + "/state/kiv/kiv.log")) << "refused before anything opened";
}

} // namespace
} // namespace kiv
