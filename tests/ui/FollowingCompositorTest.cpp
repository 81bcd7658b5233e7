#include "Installed.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace kiv::test {
namespace {

// A phone's shell follows the sensor a moment after kiv hears it: sway on its
// headless back end (as nobody: it will not run as root) with a 720 x 1440
// output, iio-sensor-proxy turning left-up. kiv turns its frame a quarter
// at once; when sway then turns its output the same way (its "270" is
// wl_output's 90, a quarter anticlockwise), kiv sees the output's transform
// and turns nothing more, so the picture is turned once, not twice.
TEST(FollowingCompositorTest, KivStopsTurningOnceTheCompositorTurnsTheOutput)
{
    for (const char* program : { "sway", "swaymsg", "setpriv", "dbus-daemon", "dbus-run-session", "gdbus" }) {
        if (!Installed(program))
            GTEST_SKIP() << program << " is not installed";
    }
    if (!PythonHas("dbusmock"))
        GTEST_SKIP() << "python3-dbusmock is not installed";
    namespace fs = std::filesystem;
    const std::string build = std::getenv("KIV_BUILD_DIR") ? std::getenv("KIV_BUILD_DIR") : ".";
    std::string made = (fs::temp_directory_path() / "kivfXXXXXX").string();
    ASSERT_NE(mkdtemp(made.data()), nullptr);
    const fs::path root = made;
    for (const char* sub : { "sway", "run", "config/kiv", "home" })
        fs::create_directories(root / sub);
    fs::permissions(root / "run", fs::perms::owner_all);
    fs::permissions(root / "sway", fs::perms::owner_all);
    fs::permissions(root, fs::perms::owner_all | fs::perms::others_exec);
    std::ofstream(root / "sway/config") << "xwayland disable\noutput HEADLESS-1 resolution 720x1440\n";
    ASSERT_EQ(std::system(("chown -R 65534:65534 '" + (root / "sway").string() + "'").c_str()), 0);
    ASSERT_EQ(std::system(
                  ("'" + build + "/bin/kiv-demo-library' '" + (root / "Music").string() + "' >/dev/null 2>&1").c_str()),
        0);
    std::ofstream(root / "config/kiv/user.reg")
        << "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Norvel\\KIV]\n"
        << "\"DebugOn\"=hex(4):01\n";
    std::ofstream(root / "drive.sh") << "#!/bin/sh\nroot='" << root.string() << "'\nbuild='" << build << "'\n"
                                     << R"sh(
S="$root/sway"
env -u WAYLAND_DISPLAY -u DISPLAY XDG_RUNTIME_DIR="$S" HOME="$S" WLR_BACKENDS=headless WLR_RENDERER=pixman \
  WLR_LIBINPUT_NO_DEVICES=1 setpriv --reuid=65534 --regid=65534 --clear-groups /usr/bin/sway -c "$S/config" \
  >"$root/sway.out" 2>&1 &
sway=$!
for i in $(seq 100); do [ -e "$S/wayland-1" ] && ls "$S"/sway-ipc.* >/dev/null 2>&1 && break; sleep 0.1; done
ipc="$(ls "$S"/sway-ipc.* | head -1)"
DBUS_SYSTEM_BUS_ADDRESS="$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$root/bus.pid")"
export DBUS_SYSTEM_BUS_ADDRESS
/usr/bin/python3 -m dbusmock --system --template iio-sensors-proxy >/dev/null 2>&1 &
mock=$!
proxy() { gdbus call --system -d net.hadess.SensorProxy -o /net/hadess/SensorProxy \
  -m org.freedesktop.DBus.Mock.SetInternalProperty net.hadess.SensorProxy "$1" "$2" >/dev/null 2>&1; }
for i in $(seq 100); do proxy HasAccelerometer '<true>' && break; sleep 0.1; done
proxy AccelerometerOrientation "<'normal'>"
XDG_RUNTIME_DIR="$root/run" XDG_CONFIG_HOME="$root/config" HOME="$root/home" KIV_AUDIO_SINK="fakesink sync=true" \
  ASAN_OPTIONS="${ASAN_OPTIONS}:detect_leaks=0" WAYLAND_DISPLAY="$S/wayland-1" \
  "$build/bin/kiv" --fullscreen --music "$root/Music" >"$root/kiv.out" 2>&1 &
kiv=$!
log="$root/home/.local/state/kiv/kiv.log"
seen() { tr -d '\000' <"$log" 2>/dev/null | grep -q "$1"; }
for i in $(seq 100); do seen "SensorProxy: orientation normal" && break; sleep 0.1; done
proxy AccelerometerOrientation "<'left-up'>"
for i in $(seq 100); do seen "the frame is turned by 1" && break; sleep 0.1; done
swaymsg -s "$ipc" output HEADLESS-1 transform 270 >/dev/null
for i in $(seq 100); do seen "the frame is turned by 0" && break; sleep 0.1; done
kill $kiv; wait $kiv
echo "kiv ended $?"
kill $mock; kill "$(cat "$root/bus.pid")"
kill $sway; wait $sway
)sh";
    const std::string command = "timeout 120 dbus-run-session -- sh '" + (root / "drive.sh").string() + "' >'"
        + (root / "said.txt").string() + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    auto read = [&](const fs::path& name) {
        std::ifstream in(name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string bytes = text.str(), plain;
        for (char c : bytes)
            if (c != '\0')
                plain.push_back(c);
        return plain;
    };
    const std::string said = read(root / "said.txt"), kiv = read(root / "kiv.out"), sway = read(root / "sway.out");
    const std::string log = read(root / "home/.local/state/kiv/kiv.log");
    fs::remove_all(root);
    if (log.find("SDL video driver wayland") == std::string::npos)
        GTEST_SKIP() << "kiv did not reach sway: " << sway << kiv;
    EXPECT_EQ(status, 0) << said;
    const size_t own = log.find("the output turned by 0: the frame is turned by 1");
    const size_t compositor = log.find("display: the compositor turns the output by 1");
    const size_t once = log.find("the output turned by 1: the frame is turned by 0");
    EXPECT_NE(own, std::string::npos) << log;
    EXPECT_NE(compositor, std::string::npos) << log;
    EXPECT_NE(once, std::string::npos) << log;
    EXPECT_LT(own, once) << log;
    EXPECT_NE(said.find("kiv ended 0"), std::string::npos) << said << kiv;
}

} // namespace
} // namespace kiv::test
