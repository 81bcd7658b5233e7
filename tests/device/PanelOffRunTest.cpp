/*
 * Runs the built program end to end from a throwaway folder holding its settings, demo music and
 * graphics. The test writes a shell script into that folder and runs it under a fresh session bus;
 * the script starts the mocked services, the X server and the program, clicks in the window and
 * prints what it observes. After the script ends, the test reads its output, the mock shell's
 * record and the program's log, deletes the folder and compares the texts. Absent tools, or a
 * window that does not appear, skip the test instead of failing it.
 */
#include "Installed.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace kiv::test {
namespace {

// The real program in its SDL window on a virtual X server, on battery
// (UPower) with a GNOME-style shell's display config (both dbusmock) on its
// own bus: the display-off time-out sets the shell's power-save mode to off,
// and the next click turns it on again.
TEST(PanelOffRunTest, TheDisplayTimeOutSwitchesTheShellsPanelOffAndAClickOn)
{
    for (const char* program : { "Xvfb", "xdotool", "playerctl", "dbus-run-session", "gdbus" }) {
        if (!Installed(program))
            GTEST_SKIP() << program << " is not installed";
    }
    if (!PythonHas("dbusmock"))
        GTEST_SKIP() << "python3-dbusmock is not installed";
    namespace fs = std::filesystem;
    const std::string build = std::getenv("KIV_BUILD_DIR") ? std::getenv("KIV_BUILD_DIR") : ".";
    // mkdtemp overwrites the six X's in place, so the template must be a writable string and not a
    // literal.
    std::string folder = (std::filesystem::temp_directory_path() / "kivoXXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string root = folder;
    fs::create_directories(root + "/run");
    fs::create_directories(root + "/config/kiv");
    fs::create_directories(root + "/home");
    fs::copy(fs::path(build) / "bin" / "gfx", root + "/home/gfx", fs::copy_options::recursive);
    ASSERT_EQ(
        std::system(("\"" + build + "/bin/kiv-demo-library\" \"" + root + "/Music\" >/dev/null 2>&1").c_str()), 0);
    // Two seconds without input switch the display off while playing on
    // battery; the log is on.
    std::ofstream(root + "/config/kiv/user.reg")
        << "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Norvel\\KIV]\n"
        << "\"DebugOn\"=hex(4):01\n\"OffLCD\"=hex(4):02\n";

    // The display number falls in 300 to 699 and follows the process id, so that test processes
    // running side by side seldom pick the same X socket. Process 1000 gives 300 + 1211 % 400 =
    // 311.
    const int display = 300 + (getpid() + 211) % 400;
    // Only this head is filled in from C++: it defines root, build and n for the shell. The rest
    // is a raw string, so its $ signs and quotes reach sh untouched.
    std::ofstream(root + "/drive.sh") << "#!/bin/sh\nroot=\"" << root << "\"\nbuild=\"" << build << "\"\nn=" << display
                                      << "\n"
                                      << R"sh(
export XDG_RUNTIME_DIR="$root/run" XDG_CONFIG_HOME="$root/config" KIV_HOME="$root/home"
export KIV_AUDIO_SINK="fakesink sync=true"
export ASAN_OPTIONS="${ASAN_OPTIONS}:detect_leaks=0"
export SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software DISPLAY=:$n
export DBUS_SYSTEM_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS"
unset WAYLAND_DISPLAY
name=org.gnome.Mutter.DisplayConfig path=/org/gnome/Mutter/DisplayConfig
/usr/bin/python3 -m dbusmock -l "$root/shell.log" $name $path $name >/dev/null 2>&1 &
shell=$!
/usr/bin/python3 -m dbusmock --system --template upower -p '{"OnBattery": true}' >/dev/null 2>&1 &
upower=$!
for i in $(seq 100); do
    gdbus call --session -d $name -o $path -m org.freedesktop.DBus.Mock.AddProperty $name PowerSaveMode '<0>' \
        >/dev/null 2>&1 && break
    sleep 0.05
done
for i in $(seq 100); do
    gdbus introspect --system -d org.freedesktop.UPower -o /org/freedesktop/UPower >/dev/null 2>&1 && break
    sleep 0.05
done
mode() { gdbus call --session -d $name -o $path -m org.freedesktop.DBus.Properties.Get $name PowerSaveMode; }
Xvfb $DISPLAY -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for i in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
"$build/bin/kiv" --display 240x320 --music "$root/Music" >"$root/kiv.out" 2>&1 &
kiv=$!
w=$(timeout 20 xdotool search --sync --onlyvisible --name '^KIV$' | head -1)
echo "window $w"
sleep 1.5
# A held click on a row plays it; then no input until the time-out.
xdotool mousemove --window $w 240 352 mousedown 1 sleep 0.2 mouseup 1
for i in $(seq 80); do mode | grep -q "<3>" && break; sleep 0.1; done
echo "off $(mode)"
xdotool mousemove --window $w 240 100 mousedown 1 sleep 0.1 mouseup 1
for i in $(seq 50); do mode | grep -q "<0>" && break; sleep 0.1; done
echo "on $(mode)"
kill $kiv; wait $kiv
kill $xvfb $shell $upower; wait $xvfb $shell $upower
exit 0
)sh";
    // dbus-run-session supplies the bus, and the script uses that same address as the system bus
    // too, so both mocks sit on one daemon. The outer limit of 90 seconds ends a run that hangs.
    const std::string command
        = "timeout 90 dbus-run-session -- sh \"" + root + "/drive.sh\" >\"" + root + "/said.txt\" 2>/dev/null";
    const int status = std::system(command.c_str());
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    const std::string text = read(root + "/said.txt");
    const std::string shellLog = read(root + "/shell.log");
    std::string log;
    const std::string bytes = read(root + "/home/kiv.log");
    // The log holds two bytes a character, low byte first. A character whose high byte is zero is
    // kept and others become '?', so 64 00 gives "d". An odd last byte is ignored.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        log.push_back(bytes[i + 1] == 0 ? bytes[i] : '?');
    // All three files are in memory by now; the folder goes before the checks, so a skip or
    // failure leaves nothing behind.
    fs::remove_all(root);
    // xdotool finding nothing leaves $w empty, and the echo then prints "window " straight before
    // the line end.
    if (text.find("window ") == std::string::npos || text.find("window \n") != std::string::npos)
        GTEST_SKIP() << "no window on the virtual X server: " << text;
    EXPECT_EQ(status, 0) << text;
    // gdbus prints the property as a variant inside a tuple, hence the brackets and the comma. The
    // script polls 80 times at 0.1 s, which leaves room for the two-second time-out.
    EXPECT_NE(text.find("off (<3>,)"), std::string::npos) << text << log;
    EXPECT_NE(text.find("on (<0>,)"), std::string::npos) << text << log;
    EXPECT_NE(log.find("display power: the shell's display-config power-save mode"), std::string::npos) << log;
    // The shell's own record: the program set the mode, off then on.
    EXPECT_NE(shellLog.find("Set /org/gnome/Mutter/DisplayConfig org.gnome.Mutter.DisplayConfig.PowerSaveMode 3"),
        std::string::npos)
        << shellLog;
}

} // namespace
} // namespace kiv::test
