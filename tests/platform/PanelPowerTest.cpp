#include "platform/panel/PanelPower.h"
#include "device/PrivateBus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace kiv::test {
namespace {

namespace fs = std::filesystem;

TEST(PanelPowerTest, TheFirstWayTheSessionOffersIsTaken)
{
    struct Case {
        PanelOffers offers;
        PanelPath path;
    };
    const Case cases[] = {
        { { true, true, true }, PanelPath::WlrOutputPower },
        { { true, false, false }, PanelPath::WlrOutputPower },
        { { false, true, true }, PanelPath::MutterPowerSave },
        { { false, false, true }, PanelPath::FrameBufferBlank },
        { { false, false, false }, PanelPath::WindowBlank },
    };
    for (const Case& c : cases)
        EXPECT_EQ(int(ChoosePanelPath(c.offers)), int(c.path)) << PanelPathName(c.path);
}

TEST(PanelPowerTest, NothingOfferedIsNoSwitch)
{
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_EQ(OpenWlrOutputPower(), nullptr);
}

// A GNOME-style shell's display config on a private bus: the switch sets
// its PowerSaveMode, 3 for off and 0 for on.
TEST(PanelPowerTest, TheShellsPowerSaveModeIsSetOffAndOn)
{
    PrivateBus bus;
    if (!bus.Ready() || !PrivateBus::HaveDbusmock())
        GTEST_SKIP() << "needs dbus-daemon and python3-dbusmock (make setup installs them)";
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str(), 1);
    const char* name = "org.gnome.Mutter.DisplayConfig";
    const char* path = "/org/gnome/Mutter/DisplayConfig";
    ASSERT_TRUE(bus.StartMock(name, path, name));
    bus.CallAndDrop(name, path, "org.freedesktop.DBus.Mock", "AddProperty",
        g_variant_new("(ssv)", name, "PowerSaveMode", g_variant_new_int32(0)));
    auto mode = [&] {
        GVariant* reply = bus.Call(
            name, path, "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", name, "PowerSaveMode"));
        if (!reply)
            return -1;
        GVariant* value = nullptr;
        g_variant_get(reply, "(v)", &value);
        int result = g_variant_get_int32(value);
        g_variant_unref(value);
        g_variant_unref(reply);
        return result;
    };

    std::unique_ptr<PanelSwitch> panel = OpenMutterPowerSave();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->Switch(false));
    EXPECT_EQ(mode(), 3);
    EXPECT_TRUE(panel->Switch(true));
    EXPECT_EQ(mode(), 0);
}

// A wlroots compositor of the test's own (sway on its headless back end; it
// will not run as root, so it runs as nobody): the switch turns its output's
// power off and on, as the compositor's own log records it.
class HeadlessSway {
public:
    HeadlessSway()
    {
        if (access("/usr/bin/sway", X_OK) != 0 || access("/usr/bin/setpriv", X_OK) != 0)
            return;
        folder = fs::temp_directory_path() / ("kiv-sway-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(folder / "config") << "xwayland disable\n";
        chmod(folder.c_str(), 0700);
        if (chown(folder.c_str(), 65534, 65534) != 0 || chown((folder / "config").c_str(), 65534, 65534) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
            setenv("HOME", folder.c_str(), 1);
            setenv("WLR_BACKENDS", "headless", 1);
            setenv("WLR_RENDERER", "pixman", 1);
            setenv("WLR_LIBINPUT_NO_DEVICES", "1", 1);
            unsetenv("WAYLAND_DISPLAY");
            unsetenv("DISPLAY");
            int log = open((folder / "log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(log, 1);
            dup2(log, 2);
            execl("/usr/bin/setpriv", "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/sway",
                "-d", "-c", (folder / "config").c_str(), nullptr);
            _exit(127);
        }
        for (int i = 0; i < 250 && socket.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::error_code error;
            bool display = fs::exists(folder / "wayland-1", error);
            for (const auto& entry : fs::directory_iterator(folder, error)) {
                if (display && entry.path().filename().string().rfind("sway-ipc.", 0) == 0)
                    socket = entry.path().string();
            }
        }
    }
    ~HeadlessSway()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (!folder.empty())
            fs::remove_all(folder);
    }
    bool Ready() const { return !socket.empty(); }
    std::string Display() const { return (folder / "wayland-1").string(); }
    // How many times sway's debug log has stored a power state for an
    // output: "(dpms 2)" off, "(dpms 1)" on. Its headless outputs cannot
    // really go dark (the commit fails and they stay on), so the log is
    // the compositor's record of the request.
    int PowerStatesStored(bool on) const
    {
        std::ifstream in(folder / "log");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        std::string mark = on ? "(dpms 1)" : "(dpms 2)";
        int count = 0;
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1))
            ++count;
        return count;
    }

private:
    fs::path folder;
    std::string socket;
    pid_t pid = 0;
};

TEST(PanelPowerTest, AWlrootsCompositorsOutputIsSwitchedOffAndOn)
{
    HeadlessSway sway;
    if (!sway.Ready())
        GTEST_SKIP() << "needs sway and setpriv (make setup installs them)";
    setenv("WAYLAND_DISPLAY", sway.Display().c_str(), 1);
    std::unique_ptr<PanelSwitch> panel = OpenWlrOutputPower();
    unsetenv("WAYLAND_DISPLAY");
    ASSERT_NE(panel, nullptr);
    // The switch's round trip returns once sway has handled the request.
    EXPECT_EQ(sway.PowerStatesStored(false), 0);
    EXPECT_TRUE(panel->Switch(false));
    EXPECT_EQ(sway.PowerStatesStored(false), 1);
    EXPECT_TRUE(panel->Switch(true));
    EXPECT_EQ(sway.PowerStatesStored(true), 1);
}

} // namespace
} // namespace kiv::test
