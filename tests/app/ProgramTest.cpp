/*
 * Runs the built player as a child process and drives it through playerctl, kivctl, gdbus and GIO,
 * checking its answers on the bus, its exit code and the settings file it leaves. SetUp prepares
 * folders and environment, a start method forks the player, and WaitFor polls until it is
 * reachable or shows a change. Stop ends and reaps it, after which Settings reads the finished
 * file. The demo fixture adds a generated music library, shared by its tests, for checks that need
 * real titles and playback.
 */
#include "PrivateSessionBus.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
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
    // Constructed before SetUp, so the private address is in the environment before anything is
    // forked. It is destroyed after TearDown, when the child is already gone.
    PrivateSessionBus bus;
    std::filesystem::path folder;
    std::string bin;
    // The running child, or 0 for none. Whoever reaps the child within a test sets it back to 0,
    // because the system may give the number to another process and TearDown would then kill that
    // one.
    pid_t pid = 0;

    void SetUp() override
    {
        if (!bus.Running())
            GTEST_SKIP() << "dbus-daemon is not available";
        // Without KIV_BUILD_DIR the path is relative, so the tests must then be started from the
        // directory that holds build.
        const char* build = std::getenv("KIV_BUILD_DIR");
        bin = std::string(build ? build : "build") + "/bin/";
        // The process id keeps test processes that run side by side apart. Ids come round again,
        // so leftovers under the same name are removed first.
        folder = std::filesystem::temp_directory_path() / ("kiv-program-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        for (const char* sub : { "config", "run", "data", "home", "music/Album" })
            std::filesystem::create_directories(folder / sub);
        // The XDG rules ask for a runtime directory that its owner alone can access, and
        // create_directories leaves the mode to the umask.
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
            // Reached when a test ended early and left its child running. Waiting for it also
            // makes sure that it no longer writes into the folder removed below.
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
            // Reached when execl fails. _exit skips the exit handlers and buffers copied from the
            // test process, and the caller notices the failure when its WaitFor runs out.
            _exit(127);
        }
    }
    // Bounded waits for another process; never what is measured.
    template <typename Condition> bool WaitFor(Condition condition)
    {
        // 500 rounds of 20 ms make 10 seconds of sleep, plus the time the condition itself takes,
        // which counts when it starts a command each round.
        for (int i = 0; i < 500; ++i) {
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Needs a running child: with pid 0 the signal would go to the test's own process group.
    // Blocks until the child has ended, and returns its exit code, or -1 if the signal killed it
    // before it could exit by itself.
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
        // Read this after Stop, since the shut-down writes to the file. A file that does not exist
        // gives an empty string.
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
    // The command's success does not say that the new value already shows on the bus, so it is
    // polled. kivctl takes percent and playerctl prints a fraction: 40 becomes 0.400000.
    EXPECT_TRUE(WaitFor([] { return RunCommand("playerctl -p kiv volume") == "0.400000"; }));
    RunCommand("playerctl -p kiv volume 0.25");
    EXPECT_TRUE(WaitFor([] { return RunCommand("playerctl -p kiv volume") == "0.250000"; }));

    // A desktop logout: the shut-down runs and stores what it should.
    EXPECT_EQ(Stop(SIGTERM), 0);
    std::string stored = Settings();
    // The volume is stored as a percentage in hexadecimal: 0.25 is 25, which is 0x19. It also
    // shows that the later of the two changes was kept.
    EXPECT_NE(stored.find("\"MusicVolume\"=dword:00000019"), std::string::npos) << stored;
    EXPECT_NE(stored.find("\"CurrentTitle\"=\"\""), std::string::npos) << stored;

    RunCommand(bin + "kivctl play-pause", &code);
    EXPECT_EQ(code, 1); // nobody answers any more
}

// The demo library, made once by the project's generator.
class DemoProgramTest : public ProgramTest {
protected:
    // Path of the library, shared by the tests of this suite. It stays empty when the generator
    // fails, and the tests then skip.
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
        // GStreamer's fakesink throws the sound away, and sync=true makes it keep to the clock, so
        // tracks last their real time and the position advances without a sound device. A sink set
        // from outside is kept.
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
            // Unlike Start, this names neither an engine nor a music folder: the library comes
            // from LastFolder in the settings written above.
            execl(program.c_str(), program.c_str(), "--headless", nullptr);
            _exit(127);
        }
    }
    std::string Title() { return RunCommand("playerctl -p kiv metadata title"); }

    // A first run on the demo library: its folder is chosen, nothing has
    // been played yet.
    void StartFreshOnDemo()
    {
        std::filesystem::create_directories(folder / "config/kiv");
        std::ofstream(folder / "config/kiv/user.reg")
            << "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Norvel\\KIV]\n"
            << "\"LastFolder\"=\"" << demo << "\"\n";
        StartOnDemoWithSettings();
    }
    // The settings file must be in place before this call, because the child reads its library
    // folder from there.
    void StartOnDemoWithSettings()
    {
        if (!std::getenv("KIV_AUDIO_SINK"))
            setenv("KIV_AUDIO_SINK", "fakesink sync=true", 1);
        std::string program = bin + "kiv";
        pid = fork();
        if (pid == 0) {
            if (const char* asan = std::getenv("ASAN_OPTIONS"))
                setenv("ASAN_OPTIONS", (std::string(asan) + ":detect_leaks=0").c_str(), 1);
            execl(program.c_str(), program.c_str(), "--headless", nullptr);
            _exit(127);
        }
    }
};

TEST_F(DemoProgramTest, AFreshStartPlaysOnPlayAndTakesShuffleLoopAndOpenFromOutside)
{
    if (demo.empty())
        GTEST_SKIP() << "the demo library could not be made (lame, twolame)";
    StartFreshOnDemo();
    ASSERT_TRUE(WaitFor([] { return RunCommand("playerctl -l").find("kiv") != std::string::npos; }));
    EXPECT_EQ(RunCommand("playerctl -p kiv status"), "Stopped");

    // A headset's play button on a fresh start: the list's first row.
    RunCommand("playerctl -p kiv play");
    // Everything below relies on a playing track, so the test stops here if none starts.
    ASSERT_TRUE(WaitFor([] { return RunCommand("playerctl -p kiv status") == "Playing"; }));
    EXPECT_FALSE(Title().empty());

    int code = -1;
    RunCommand("playerctl -p kiv shuffle On", &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(WaitFor([] { return RunCommand("playerctl -p kiv shuffle") == "On"; }));
    RunCommand("playerctl -p kiv loop Playlist", &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(WaitFor([] { return RunCommand("playerctl -p kiv loop") == "Playlist"; }));
    RunCommand("playerctl -p kiv loop Track", &code);
    EXPECT_EQ(RunCommand("playerctl -p kiv loop"), "Playlist"); // refused, nothing changed

    std::string glow = demo + "/Artists/Aurora Tones/First Light/02 Glow.mp3";
    // Escapes the spaces in the path as %20, as a file URI needs. The string belongs to the caller
    // and is freed after the command has run.
    gchar* uri = g_filename_to_uri(glow.c_str(), nullptr, nullptr);
    RunCommand(std::string("playerctl -p kiv open '") + uri + "'", &code);
    g_free(uri);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(WaitFor([&] { return Title() == "Glow"; }));
    // Called through gdbus because its exit code tells whether the method returned an error.
    RunCommand("gdbus call --session --dest org.mpris.MediaPlayer2.kiv --object-path /org/mpris/MediaPlayer2 "
               "--method org.mpris.MediaPlayer2.Player.OpenUri 'file:///etc/passwd'",
        &code);
    EXPECT_NE(code, 0); // no track

    std::string status = RunCommand(bin + "kivctl status", &code);
    EXPECT_EQ(code, 0);
    EXPECT_NE(status.find("state: Playing"), std::string::npos) << status;
    EXPECT_NE(status.find("title: Glow"), std::string::npos) << status;
    EXPECT_NE(status.find("position: "), std::string::npos) << status;
    // Neither the settings file nor this test has set a volume, so 80 is what the player starts
    // with.
    EXPECT_NE(status.find("volume: 80"), std::string::npos) << status;

    EXPECT_EQ(Stop(SIGTERM), 0);
    std::string stored = Settings();
    EXPECT_NE(stored.find("\"PlayShuffle\"=dword:00000001"), std::string::npos) << stored;
    // Loop Playlist is stored as RepeatAlbum 1, and the refused Track has not altered it.
    EXPECT_NE(stored.find("\"RepeatAlbum\"=dword:00000001"), std::string::npos) << stored;
}

// Ten thousand calls as fast as the bus takes them, then a volume change:
// the player works through them in folded batches and is not left behind.
// The time the change took to show is printed, never judged here.
TEST_F(DemoProgramTest, AStormOfRemoteCallsIsFoldedTogether)
{
    if (demo.empty())
        GTEST_SKIP() << "the demo library could not be made (lame, twolame)";
    StartOnDemo();
    ASSERT_TRUE(WaitFor([] { return RunCommand("playerctl -p kiv status") == "Playing"; }));
    GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    ASSERT_TRUE(connection);
    const char* methods[] = { "Next", "Previous", "Seek", "PlayPause", "Next" };
    for (int i = 0; i < 10000; ++i) {
        const char* method = methods[i % 5];
        // Seek takes an offset in microseconds, so 500000 is half a second forward. The other
        // methods take no arguments. The new variant is floating, and the call below takes it
        // over, so it is not freed here.
        GVariant* arguments = std::string(method) == "Seek" ? g_variant_new("(x)", gint64(500000)) : nullptr;
        // Without a callback no reply is asked for and the loop does not wait, which lets the
        // calls pile up at the player.
        g_dbus_connection_call(connection, "org.mpris.MediaPlayer2.kiv", "/org/mpris/MediaPlayer2",
            "org.mpris.MediaPlayer2.Player", method, arguments, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr,
            nullptr);
    }
    // The calls above are merely queued. Flushing hands them to the bus before the clock starts,
    // so the printed time leaves out the sending.
    g_dbus_connection_flush_sync(connection, nullptr, nullptr);
    auto sent = std::chrono::steady_clock::now();
    // Messages from one connection to one receiver keep their order, so this change arrives behind
    // the 10,000 calls. The limit of 60 seconds leaves the player time to work through them.
    GVariant* reply = g_dbus_connection_call_sync(connection, "org.mpris.MediaPlayer2.kiv", "/org/mpris/MediaPlayer2",
        "org.freedesktop.DBus.Properties", "Set",
        g_variant_new("(ssv)", "org.mpris.MediaPlayer2.Player", "Volume", g_variant_new_double(0.37)), nullptr,
        G_DBUS_CALL_FLAGS_NONE, 60000, nullptr, nullptr);
    if (reply)
        g_variant_unref(reply);
    EXPECT_TRUE(WaitFor([] { return RunCommand("playerctl -p kiv volume") == "0.370000"; }));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    std::printf("volume shown %.3f s after the 10,000 calls\n", seconds);
    // A connection from g_bus_get_sync by default ends the process when its bus closes, so the
    // reference is given up before the fixture stops the daemon.
    g_object_unref(connection);
    EXPECT_EQ(Stop(SIGTERM), 0);
    // 0.37 is 37 percent, 0x25.
    EXPECT_NE(Settings().find("\"MusicVolume\"=dword:00000025"), std::string::npos);
}

TEST_F(DemoProgramTest, PlayerctlAndKivctlDriveThePlayback)
{
    if (demo.empty())
        GTEST_SKIP() << "the demo library could not be made (lame, twolame)";
    StartOnDemo();
    ASSERT_TRUE(WaitFor([] { return RunCommand("playerctl -p kiv status") == "Playing"; }));
    EXPECT_EQ(Title(), "Dawn"); // from the tag
    EXPECT_NE(RunCommand("playerctl -p kiv metadata xesam:url").find("First%20Light/01%20Dawn.mp3"), std::string::npos);
    // The art shown on the screen, First Light's cover.jpg, goes to the desktop too.
    EXPECT_TRUE(WaitFor([] {
        return RunCommand("playerctl -p kiv metadata mpris:artUrl").find("First%20Light/cover.jpg")
            != std::string::npos;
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
    // Compares the beginning alone, since the title goes on after Noon.
    EXPECT_TRUE(WaitFor([&] { return Title().rfind("Noon", 0) == 0; }));
    RunCommand(bin + "kivctl previous");
    // Within the first seconds of a track, previous goes back a track.
    EXPECT_TRUE(WaitFor([&] { return Title() == "Glow"; }));

    // The position ticks on while playing.
    EXPECT_TRUE(WaitFor([] {
        std::string position = RunCommand("playerctl -p kiv position");
        // The empty check comes first because std::stod throws on an empty string, which
        // RunCommand returns when playerctl prints nothing.
        return !position.empty() && std::stod(position) >= 1.0;
    }));
    RunCommand("playerctl -p kiv volume 0.3");
    EXPECT_TRUE(WaitFor([] { return RunCommand("playerctl -p kiv volume") == "0.300000"; }));

    EXPECT_EQ(Stop(SIGTERM), 0);
    std::string stored = Settings();
    // The steps were Dawn, next to Glow, next to Noon, previous to Glow, so Glow is the track to
    // be stored.
    EXPECT_NE(stored.find("First Light/02 Glow.mp3"), std::string::npos) << stored; // the last track
    EXPECT_NE(stored.find("\"MusicVolume\"=dword:0000001e"), std::string::npos) << stored;
}

TEST_F(ProgramTest, CtrlCEndsItTheSameWay)
{
    Start();
    ASSERT_TRUE(WaitFor([] { return RunCommand("playerctl -l").find("kiv") != std::string::npos; }));
    EXPECT_EQ(Stop(SIGINT), 0);
    // SetUp leaves no settings file, so finding the entry, even with an empty value, shows that
    // the shut-down ran and wrote it.
    EXPECT_NE(Settings().find("\"CurrentAlbum\"=\"\""), std::string::npos);
}

TEST_F(ProgramTest, QuitThroughMpris)
{
    Start();
    ASSERT_TRUE(WaitFor([] { return RunCommand("playerctl -l").find("kiv") != std::string::npos; }));
    RunCommand("gdbus call --session --dest org.mpris.MediaPlayer2.kiv --object-path /org/mpris/MediaPlayer2 "
               "--method org.mpris.MediaPlayer2.Quit");
    int status = 0;
    // The player has to end by itself here, so no signal is sent. With WNOHANG waitpid returns 0
    // while the child runs and its pid once it has ended, which reaps it in the same call.
    ASSERT_TRUE(WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }));
    // Already reaped, so TearDown must not signal or wait for this id again.
    pid = 0;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
} // namespace kiv
