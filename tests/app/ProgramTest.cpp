#include "PrivateSessionBus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kiv {
namespace {

// The real program, headless, on a private session bus and its own
// folders, driven from outside as a desktop would drive it.
class ProgramTest : public ::testing::Test {
protected:
    PrivateSessionBus bus;
    std::filesystem::path folder;
    std::string bin;
    pid_t pid = 0;

    void SetUp() override
    {
        if (!bus.Running())
            GTEST_SKIP() << "dbus-daemon is not available";
        const char* build = std::getenv("KIV_BUILD_DIR");
        bin = std::string(build ? build : "build") + "/bin/";
        folder = std::filesystem::temp_directory_path() / ("kiv-program-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        for (const char* sub : { "config", "run", "data", "home", "music/Album" })
            std::filesystem::create_directories(folder / sub);
        chmod((folder / "run").c_str(), 0700);
        std::ofstream(folder / "music/Album/01 Track.mp3") << "";
        // kivctl and playerctl, started by this process, see the same folders.
        setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        setenv("KIV_HOME", (folder / "home").c_str(), 1);
    }
    void TearDown() override
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        for (const char* name : { "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "KIV_HOME" })
            unsetenv(name);
        std::filesystem::remove_all(folder);
    }

    void Start()
    {
        std::string music = (folder / "music").string();
        std::string program = bin + "kiv";
        pid = fork();
        if (pid == 0) {
            execl(program.c_str(), program.c_str(), "--headless", "--engine", "sim", "--music", music.c_str(), nullptr);
            _exit(127);
        }
    }
    // Bounded waits for another process; never what is measured.
    template <typename Condition> bool WaitFor(Condition condition)
    {
        for (int i = 0; i < 500; ++i) {
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    int Stop(int signal)
    {
        kill(pid, signal);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Settings()
    {
        std::ifstream in(folder / "config/kiv/user.reg");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(ProgramTest, DrivenByPlayerctlAndKivctlAndEndedBySigterm)
{
    Start();
    ASSERT_TRUE(WaitFor([] { return RunCommand("playerctl -l").find("kiv") != std::string::npos; }));
    EXPECT_EQ(RunCommand("playerctl -p kiv status"), "Stopped");

    int code = -1;
    RunCommand(bin + "kivctl volume 40", &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(WaitFor([] { return RunCommand("playerctl -p kiv volume") == "0.400000"; }));
    RunCommand("playerctl -p kiv volume 0.25");
    EXPECT_TRUE(WaitFor([] { return RunCommand("playerctl -p kiv volume") == "0.250000"; }));

    // A desktop logout: the shut-down runs and stores what it should.
    EXPECT_EQ(Stop(SIGTERM), 0);
    std::string stored = Settings();
    EXPECT_NE(stored.find("\"MusicVolume\"=dword:00000019"), std::string::npos) << stored;
    EXPECT_NE(stored.find("\"CurrentTitle\"=\"\""), std::string::npos) << stored;

    RunCommand(bin + "kivctl play-pause", &code);
    EXPECT_EQ(code, 1); // nobody answers any more
}

// The demo library, made once by the project's generator.
class DemoProgramTest : public ProgramTest {
protected:
    static inline std::string demo;

    static void SetUpTestSuite()
    {
        const char* build = std::getenv("KIV_BUILD_DIR");
        std::string folder = std::filesystem::temp_directory_path() / ("kiv-demo-" + std::to_string(getpid()));
        int code = -1;
        RunCommand(std::string(build ? build : "build") + "/bin/kiv-demo-library '" + folder + "'", &code);
        if (code == 0)
            demo = folder;
    }
    static void TearDownTestSuite()
    {
        if (!demo.empty())
            std::filesystem::remove_all(demo);
    }

    void StartOnDemo()
    {
        if (!std::getenv("KIV_AUDIO_SINK"))
            setenv("KIV_AUDIO_SINK", "fakesink sync=true", 1);
        // The last run ended on the first track of an album: this one
        // resumes it.
        std::filesystem::create_directories(folder / "config/kiv");
        std::ofstream(folder / "config/kiv/user.reg")
            << "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Norvel\\KIV]\n"
            << "\"LastFolder\"=\"" << demo << "\"\n"
            << "\"LastMusic\"=\"" << demo << "/Artists/Aurora Tones/First Light/01 Dawn.mp3\"\n";
        std::string program = bin + "kiv";
        pid = fork();
        if (pid == 0) {
            // FIXME: GStreamer keeps a buffer of its own to the end of the
            // process, which LeakSanitizer reports; the engine's leak, not
            // the shell's, so this one child runs without leak checking.
            if (const char* asan = std::getenv("ASAN_OPTIONS"))
                setenv("ASAN_OPTIONS", (std::string(asan) + ":detect_leaks=0").c_str(), 1);
            execl(program.c_str(), program.c_str(), "--headless", nullptr);
            _exit(127);
        }
    }
    std::string Title() { return RunCommand("playerctl -p kiv metadata title"); }
};

TEST_F(DemoProgramTest, PlayerctlAndKivctlDriveThePlayback)
{
    if (demo.empty())
        GTEST_SKIP() << "the demo library could not be made (lame, twolame)";
    StartOnDemo();
    ASSERT_TRUE(WaitFor([] { return RunCommand("playerctl -p kiv status") == "Playing"; }));
    EXPECT_EQ(Title(), "Dawn");  // from the tag
    EXPECT_NE(RunCommand("playerctl -p kiv metadata xesam:url").find("First%20Light/01%20Dawn.mp3"), std::string::npos);
    // The art shown on the screen, First Light's cover.jpg, goes to the desktop too.
    EXPECT_TRUE(WaitFor([] {
        return RunCommand("playerctl -p kiv metadata mpris:artUrl").find("First%20Light/cover.jpg") != std::string::npos;
    }));

    RunCommand("playerctl -p kiv play-pause");
    EXPECT_TRUE(WaitFor([] { return RunCommand("playerctl -p kiv status") == "Paused"; }));
    RunCommand("playerctl -p kiv play-pause");
    EXPECT_TRUE(WaitFor([] { return RunCommand("playerctl -p kiv status") == "Playing"; }));

    RunCommand("playerctl -p kiv next");
    EXPECT_TRUE(WaitFor([&] { return Title() == "Glow"; }));
    int code = -1;
    RunCommand(bin + "kivctl next", &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(WaitFor([&] { return Title().rfind("Noon", 0) == 0; }));
    RunCommand(bin + "kivctl previous");
    // Within the first seconds of a track, previous goes back a track.
    EXPECT_TRUE(WaitFor([&] { return Title() == "Glow"; }));

    // The position ticks on while playing.
    EXPECT_TRUE(WaitFor([] {
        std::string position = RunCommand("playerctl -p kiv position");
        return !position.empty() && std::stod(position) >= 1.0;
    }));
    RunCommand("playerctl -p kiv volume 0.3");
    EXPECT_TRUE(WaitFor([] { return RunCommand("playerctl -p kiv volume") == "0.300000"; }));

    EXPECT_EQ(Stop(SIGTERM), 0);
    std::string stored = Settings();
    EXPECT_NE(stored.find("First Light/02 Glow.mp3"), std::string::npos) << stored; // the last track
    EXPECT_NE(stored.find("\"MusicVolume\"=dword:0000001e"), std::string::npos) << stored;
}

TEST_F(ProgramTest, CtrlCEndsItTheSameWay)
{
    Start();
    ASSERT_TRUE(WaitFor([] { return RunCommand("playerctl -l").find("kiv") != std::string::npos; }));
    EXPECT_EQ(Stop(SIGINT), 0);
    EXPECT_NE(Settings().find("\"CurrentAlbum\"=\"\""), std::string::npos);
}

TEST_F(ProgramTest, QuitThroughMpris)
{
    Start();
    ASSERT_TRUE(WaitFor([] { return RunCommand("playerctl -l").find("kiv") != std::string::npos; }));
    RunCommand("gdbus call --session --dest org.mpris.MediaPlayer2.kiv --object-path /org/mpris/MediaPlayer2 "
               "--method org.mpris.MediaPlayer2.Quit");
    int status = 0;
    ASSERT_TRUE(WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }));
    pid = 0;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
} // namespace kiv
