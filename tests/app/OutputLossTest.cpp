#include "PrivateSessionBus.h"
#include "platform/PipeWireDaemon.h"
#include "platform/PulseDaemon.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kiv::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The real program playing the demo library through a sound server the
// test started, MPRIS on a session bus of the test's own.
class PlayingProgramTest : public ::testing::Test {
protected:
    PrivateSessionBus bus;
    fs::path folder;
    pid_t pid = 0;
    GDBusConnection* session = nullptr;

    void StartProgram()
    {
        std::string build = std::getenv("KIV_BUILD_DIR");
        folder = fs::temp_directory_path() / ("kiv-output-" + std::to_string(getpid()));
        fs::remove_all(folder);
        for (const char* sub : { "config/kiv", "run", "data", "home" })
            fs::create_directories(folder / sub);
        chmod((folder / "run").c_str(), 0700);
        ASSERT_EQ(std::system(
                      (build + "/bin/kiv-demo-library '" + (folder / "music").string() + "' >/dev/null 2>&1").c_str()),
            0);
        std::string demo = (folder / "music").string();
        // The last run ended on the first track: this one resumes it.
        std::ofstream(folder / "config/kiv/user.reg")
            << "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Norvel\\KIV]\n"
            << "\"LastFolder\"=\"" << demo << "\"\n"
            << "\"LastMusic\"=\"" << demo << "/Artists/Aurora Tones/Night Drive/03 Tunnel.mp3\"\n";
        session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        ASSERT_NE(session, nullptr);

        std::string program = build + "/bin/kiv";
        pid = fork();
        if (pid == 0) {
            setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
            setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
            setenv("KIV_HOME", (folder / "home").c_str(), 1);
            setenv("KIV_AUDIO_SINK", "pulsesink", 1);
            // GStreamer keeps a buffer of its own to the end of the process
            // (its leak, not ours), as in the other real-engine runs.
            if (const char* asan = std::getenv("ASAN_OPTIONS"))
                setenv("ASAN_OPTIONS", (std::string(asan) + ":detect_leaks=0").c_str(), 1);
            execl(program.c_str(), program.c_str(), "--headless", nullptr);
            _exit(127);
        }
    }

    void TearDown() override
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (session)
            g_object_unref(session);
        if (!folder.empty())
            fs::remove_all(folder);
    }

    std::string PlaybackStatus()
    {
        GVariant* reply = g_dbus_connection_call_sync(session, "org.mpris.MediaPlayer2.kiv", "/org/mpris/MediaPlayer2",
            "org.freedesktop.DBus.Properties", "Get",
            g_variant_new("(ss)", "org.mpris.MediaPlayer2.Player", "PlaybackStatus"), G_VARIANT_TYPE("(v)"),
            G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
        if (!reply)
            return "";
        GVariant* value = nullptr;
        g_variant_get(reply, "(v)", &value);
        std::string status
            = g_variant_is_of_type(value, G_VARIANT_TYPE_STRING) ? g_variant_get_string(value, nullptr) : "";
        g_variant_unref(value);
        g_variant_unref(reply);
        return status;
    }

    // Bounded waits for another process; the bound is no measurement.
    template <typename Condition> static bool WaitFor(Condition condition, int tries = 500)
    {
        for (int i = 0; i < tries; ++i) {
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    std::string Log()
    {
        std::ifstream in(folder / "home" / "kiv.log", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::string text;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            text.push_back(bytes[i + 1] == 0 ? bytes[i] : '?');
        return text;
    }

    // The sink our stream plays on, by name, from pactl's "index sink
    // client driver spec" lines.
    template <typename Server> std::string StreamSink(const Server& server)
    {
        std::string inputs = server.Pactl("list short sink-inputs");
        std::string sinks = server.Pactl("list short sinks");
        if (inputs.empty())
            return "";
        std::string sink = inputs.substr(inputs.find('\t') + 1);
        sink = sink.substr(0, sink.find('\t'));
        size_t at = sinks.find(sink + "\t");
        if (at == std::string::npos)
            return "";
        std::string name = sinks.substr(at + sink.size() + 1);
        return name.substr(0, name.find('\t'));
    }
};

// PulseAudio's null sinks: "phones" is where it plays, "speaker" where the
// server moves the music when "phones" goes, "dock" is nobody's.
class OutputLossTest : public PlayingProgramTest {
protected:
    PulseDaemon pulse { "phones", "speaker", "dock" };

    void SetUp() override
    {
        if (!bus.Running() || !pulse.Ready())
            GTEST_SKIP() << "needs dbus-daemon and pulseaudio (make setup installs them)";
        StartProgram();
    }

    std::string StreamSink() { return PlayingProgramTest::StreamSink(pulse); }
};

// PipeWire with a card whose headphone jack is pulled: the sink stays, its
// port becomes unavailable, as when a phone's headphones are unplugged.
class HeadphonePortTest : public PlayingProgramTest {
protected:
    PipeWireDaemon pipewire { std::string(std::getenv("KIV_BUILD_DIR")) + "/bin/kiv-fake-headphones" };

    void SetUp() override
    {
        if (!bus.Running() || !pipewire.Ready())
            GTEST_SKIP() << "needs dbus-daemon, pipewire, wireplumber and pipewire-pulse (make setup installs them)";
        StartProgram();
    }
};

TEST_F(OutputLossTest, PlaybackPausesWhenItsSinkGoesAndStaysPausedWhenOneComesBack)
{
    ASSERT_TRUE(WaitFor([&] { return PlaybackStatus() == "Playing"; })) << Log();
    ASSERT_TRUE(WaitFor([&] { return StreamSink() == "phones"; })) << pulse.Pactl("list short sink-inputs");

    // A sink that carries nobody's music goes: nothing happens.
    std::string dock = pulse.SinkModule("dock");
    ASSERT_FALSE(dock.empty());
    pulse.Pactl("unload-module " + dock);

    std::string phones = pulse.SinkModule("phones");
    ASSERT_FALSE(phones.empty());
    pulse.Pactl("unload-module " + phones);
    Clock::time_point unloaded = Clock::now();
    ASSERT_TRUE(WaitFor([&] { return PlaybackStatus() == "Paused"; }, 300)) << Log();
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - unloaded);
    std::printf("paused %lld ms after the sink went\n", (long long)elapsed.count());
    EXPECT_LT(elapsed.count(), 500);
    std::string log = Log();
    EXPECT_NE(log.find("PulseAudio: the sink phones went away"), std::string::npos) << log;
    EXPECT_NE(log.find("output gone: pausing"), std::string::npos) << log;
    // The server reports in order: dock's removal was seen before phones'.
    EXPECT_EQ(log.find("PulseAudio: the sink dock"), std::string::npos) << log;

    // Plugged back in: the music stays paused.
    pulse.Pactl("load-module module-null-sink sink_name=phones");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(PlaybackStatus(), "Paused");
}

TEST_F(HeadphonePortTest, PlaybackPausesWhenTheHeadphonesArePulledAndStaysPausedWhenTheyComeBack)
{
    ASSERT_TRUE(WaitFor([&] { return PlaybackStatus() == "Playing"; })) << Log();
    ASSERT_TRUE(WaitFor([&] { return StreamSink(pipewire) == PipeWireDaemon::sinkName; }))
        << pipewire.Pactl("list short sink-inputs");

    pipewire.Unplug();
    Clock::time_point pulled = Clock::now();
    ASSERT_TRUE(WaitFor([&] { return PlaybackStatus() == "Paused"; }, 300)) << Log();
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pulled);
    std::printf("paused %lld ms after the headphones were pulled\n", (long long)elapsed.count());
    EXPECT_LT(elapsed.count(), 500);
    std::string log = Log();
    EXPECT_NE(
        log.find("the port analog-output-headphones of kiv_fake_headphones became unavailable"), std::string::npos)
        << log;
    EXPECT_NE(log.find("output gone: pausing"), std::string::npos) << log;

    // Plugged back in: the music stays paused.
    pipewire.Plug();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(PlaybackStatus(), "Paused");
}

} // namespace
} // namespace kiv::test
