/*
 * Runs the built kiv program under real display servers and checks from outside that it opens
 * where it should, takes taps and exits. Each test makes a temporary folder, writes a shell script
 * there with the paths and a display number filled in, runs it under a time limit, and judges the
 * lines the script echoed together with its exit status. The script starts the servers, waits for
 * their sockets, starts kiv, acts on it and then stops the processes in turn. Output is read back
 * before the folder is removed, since the failure messages quote it.
 */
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

struct Output {
    int width;
    int height;
};

class WestonProgramTest : public testing::TestWithParam<Output> { };

// The real program as a native Wayland client of weston on a phone-shaped
// output (weston's X11 back end, nested in Xvfb, gives it a seat): full
// screen, the 480 x 640 class is scaled to the output's width and centred,
// and taps at the output's pixels land on what is drawn under them (a row,
// then the narrow pause button in the middle), which MPRIS (playerctl)
// then reports.
TEST_P(WestonProgramTest, FillsAPhonesScreenAndTapsLandOnTheButtonsDrawnUnderThem)
{
    // Checked before the folder is made, so a skip leaves nothing behind.
    for (const char* program : { "Xvfb", "weston", "xdotool", "playerctl", "dbus-run-session" }) {
        if (!Installed(program))
            GTEST_SKIP() << program << " is not installed";
    }
    namespace fs = std::filesystem;
    const Output output = GetParam();
    const std::string build = std::getenv("KIV_BUILD_DIR") ? std::getenv("KIV_BUILD_DIR") : ".";
    std::string folder = (std::filesystem::temp_directory_path() / "kivwXXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string root = folder;
    for (const char* sub : { "/run", "/config", "/home" })
        fs::create_directories(root + sub);
    // XDG_RUNTIME_DIR has to belong to its user alone, which the default mode of a new folder does
    // not promise.
    fs::permissions(root + "/run", fs::perms::owner_all);
    ASSERT_EQ(
        std::system(("\"" + build + "/bin/kiv-demo-library\" \"" + root + "/Music\" >/dev/null 2>&1").c_str()), 0);

    // Display pixels of the 480 x 640 picture to output pixels.
    const double scale = std::min(output.width / 480.0, output.height / 640.0);
    // The smaller ratio fits the picture, and the rest is split evenly. On 720 x 1440 the scale is
    // min(1.5, 2.25) = 1.5, left is 0 and top is (1440 - 960) / 2 = 240, so picture point (240,
    // 352) is tapped at (360, 768).
    const int left = int((output.width - 480 * scale) / 2);
    const int top = int((output.height - 640 * scale) / 2);
    auto at = [&](int x, int y) {
        return std::to_string(int(left + x * scale)) + " " + std::to_string(int(top + y * scale));
    };
    // The process id spreads simultaneous runs over X displays 300 to 699, and the width sets the
    // two outputs apart.
    const int display = 300 + (getpid() + output.width) % 400;
    // The values from C++ go in as shell variables at the top, and the raw string leaves every $
    // to the shell. The start-up waits poll with a limited number of tries, so a server that does
    // not come up leads to failed checks and not to a hang. The temporary stream is destroyed at
    // the end of the statement, which writes the file out before sh reads it.
    std::ofstream(root + "/drive.sh") << "#!/bin/sh\nroot=\"" << root << "\"\nbuild=\"" << build << "\"\nn=" << display
                                      << "\nW=" << output.width << "\nH=" << output.height << "\nrow=\"" << at(240, 352)
                                      << "\"\npause=\"" << at(240, 571) << "\"\n"
                                      << R"sh(
export XDG_RUNTIME_DIR="$root/run" XDG_CONFIG_HOME="$root/config" HOME="$root/home"
export KIV_AUDIO_SINK="fakesink sync=true" ASAN_OPTIONS="${ASAN_OPTIONS}:detect_leaks=0"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER SDL_RENDER_DRIVER
Xvfb :$n -screen 0 ${W}x${H}x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for i in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
DISPLAY=:$n weston --backend=x11-backend.so --width=$W --height=$H --socket=kiv-wl --idle-time=0 \
  --no-config >"$root/weston.out" 2>&1 &
weston=$!
for i in $(seq 100); do [ -e "$root/run/kiv-wl" ] && break; sleep 0.1; done
env -u DISPLAY WAYLAND_DISPLAY=kiv-wl "$build/bin/kiv" --fullscreen --music "$root/Music" >"$root/kiv.out" 2>&1 &
kiv=$!
for i in $(seq 100); do playerctl -p kiv status >/dev/null 2>&1 && break; sleep 0.1; done
sleep 2
echo "xwindows $(DISPLAY=:$n xdotool search --name '^KIV$' 2>/dev/null | wc -l)"
# weston's window sits at the X screen's origin: X pixels are output pixels.
# Moved there from elsewhere each time: a pointer already on the spot makes
# no motion, and weston places its own pointer only from motions.
tap() { DISPLAY=:$n xdotool mousemove 1 1 sleep 0.05 mousemove $1 $2 sleep 0.05 click 1; }
wait_for() {
  for i in $(seq 60); do v="$(playerctl -p kiv "$1" 2>/dev/null)"; [ -n "$v" ] && [ "$v" != "$2" ] && break; sleep 0.1; done
}
# The first tap may come before weston follows the X pointer (a slow start
# under the sanitizers): it is tried again, never somewhere else.
for try in 1 2 3; do
  tap $row
  wait_for status Stopped
  [ "$(playerctl -p kiv status 2>/dev/null)" = Playing ] && break
done
echo "row $(playerctl -p kiv status) $(playerctl -p kiv metadata title)"
sleep 1
tap $pause
wait_for status Playing
echo "pause $(playerctl -p kiv status)"
kill $kiv; wait $kiv
echo "kiv ended $?"
kill $weston; wait $weston
kill $xvfb; wait $xvfb
)sh";
    // The session bus is private to the run, so playerctl can only find this kiv on it. The outer
    // limit of 120 seconds covers the waits for processes to end, which have none of their own.
    const std::string command
        = "timeout 120 dbus-run-session -- sh \"" + root + "/drive.sh\" >\"" + root + "/said.txt\" 2>/dev/null";
    const int status = std::system(command.c_str());
    auto read = [&](const char* name) {
        std::ifstream in(root + "/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const std::string text = read("said.txt");
    const std::string weston = read("weston.out");
    const std::string kiv = read("kiv.out");
    fs::remove_all(root);
    // A weston that cannot start says nothing about kiv, so the test is skipped before any check.
    if (weston.find("fatal") != std::string::npos || weston.find("failed to create") != std::string::npos)
        GTEST_SKIP() << "weston could not start: " << weston;
    EXPECT_EQ(status, 0) << text << kiv;
    // No X window named KIV may be on the Xvfb display: kiv has to show up through weston's
    // Wayland socket alone.
    EXPECT_NE(text.find("xwindows 0"), std::string::npos) << "not a native Wayland client: " << text;
    EXPECT_NE(text.find("row Playing \xC3\x89t\xC3\xA9"), std::string::npos) << text << kiv; // the row tapped: "Été"
    EXPECT_NE(text.find("pause Paused"), std::string::npos) << text;
    // kiv is ended by a plain kill, which is SIGTERM: 0 means that it shut down in its own way,
    // while dying of the signal would give 128 + 15 = 143.
    EXPECT_NE(text.find("kiv ended 0"), std::string::npos) << text << kiv;
}

INSTANTIATE_TEST_SUITE_P(PhoneOutputs, WestonProgramTest, testing::Values(Output { 720, 1440 }, Output { 1080, 2340 }),
    [](const testing::TestParamInfo<Output>& info) {
        // Test names take only letters, digits and underscores, so the sizes are joined with an x.
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

// iio-sensor-proxy says left-up. A phone's shell turns its output then:
// weston with its output turned a quarter (the panel 720 x 1440 held
// sideways); kiv starts on the landscape output in the 640 x 480 class, sees
// that the compositor turned the output already and turns nothing itself.
// A plain X window is not turned by anyone: kiv turns what it presents, the
// window keeps its shape and shows the picture fitted. Either way a tap on
// the row shown under the pointer plays it.
struct TurnedCase {
    const char* name;
    // True runs kiv in weston with a turned output, false in a plain window on Xvfb.
    bool compositorTurns;
};

class TurnedOutputTest : public testing::TestWithParam<TurnedCase> { };

TEST_P(TurnedOutputTest, TheFrameIsTurnedOnceAndTapsLand)
{
    const bool compositor = GetParam().compositorTurns;
    for (const char* program : { "Xvfb", "weston", "xdotool", "playerctl", "dbus-run-session", "dbus-daemon" }) {
        if (!Installed(program))
            GTEST_SKIP() << program << " is not installed";
    }
    if (!PythonHas("dbusmock"))
        GTEST_SKIP() << "python3-dbusmock is not installed";
    namespace fs = std::filesystem;
    const std::string build = std::getenv("KIV_BUILD_DIR") ? std::getenv("KIV_BUILD_DIR") : ".";
    std::string folder = (std::filesystem::temp_directory_path() / "kivtXXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string root = folder;
    for (const char* sub : { "/run", "/config/kiv", "/home" })
        fs::create_directories(root + sub);
    fs::permissions(root + "/run", fs::perms::owner_all);
    ASSERT_EQ(
        std::system(("\"" + build + "/bin/kiv-demo-library\" \"" + root + "/Music\" >/dev/null 2>&1").c_str()), 0);
    std::ofstream(root + "/config/kiv/user.reg")
        << "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Norvel\\KIV]\n"
        << "\"DebugOn\"=hex(4):01\n";
    // The section applies to the X11 back end's output X1. Only the run with a turning compositor
    // passes this file to weston.
    std::ofstream(root + "/weston.ini") << "[core]\nidle-time=0\n[output]\nname=X1\ntransform=rotate-90\n";
    // Weston: the 640 x 480 picture fills the 1440 x 720 turned output's
    // height (scale 1.5, 240 from its left); the row "Ete" is at (320, 347)
    // of the picture, and weston's turn puts output point (x, y) at panel
    // (y, 1439 - x). X: the 960 x 1280 window of the 480 x 640 picture shows
    // it turned to 640 x 480, scaled by 1.5 from 280 down; the row drawn at
    // (240, 352) is turned to (352, 239).
    const int outputX = 240 + 320 * 3 / 2, outputY = 347 * 3 / 2;
    // Worked out, weston gets 520 719: outputX is 240 + 480 = 720, 1439 - 720 = 719, and 347 * 3 /
    // 2 is cut to 520. The X window gets 528 638, from 280 + 358. There $wid is the window id,
    // known only later, so the script keeps it in single quotes and expands it with eval.
    const std::string row = compositor
        ? std::to_string(outputY) + " " + std::to_string(1439 - outputX)
        : "--window $wid " + std::to_string(352 * 3 / 2) + " " + std::to_string(280 + 239 * 3 / 2);
    // Adding 11 keeps this number apart from those the other tests take in the same process, which
    // add the output width or 7.
    const int display = 300 + (getpid() + 11) % 400;
    // The sensor service is a mock on a bus made for this run; DBUS_SYSTEM_BUS_ADDRESS makes kiv
    // take that bus for the system one. The orientation is set before kiv starts, so that kiv
    // finds the phone already turned. The daemon forks away from the shell, which is why its
    // process id is kept in a file for the kill at the end.
    std::ofstream(root + "/drive.sh") << "#!/bin/sh\nroot=\"" << root << "\"\nbuild=\"" << build << "\"\nn=" << display
                                      << "\nrow='" << row << "'\ncompositor=" << (compositor ? 1 : 0) << "\n"
                                      << R"sh(
export XDG_RUNTIME_DIR="$root/run" XDG_CONFIG_HOME="$root/config" HOME="$root/home"
export KIV_AUDIO_SINK="fakesink sync=true" ASAN_OPTIONS="${ASAN_OPTIONS}:detect_leaks=0"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER SDL_RENDER_DRIVER
Xvfb :$n -screen 0 1440x1440x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for i in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
weston=
if [ $compositor = 1 ]; then
  DISPLAY=:$n weston --backend=x11-backend.so --width=720 --height=1440 --socket=kiv-wl --config="$root/weston.ini" \
    >"$root/weston.out" 2>&1 &
  weston=$!
  for i in $(seq 100); do [ -e "$root/run/kiv-wl" ] && break; sleep 0.1; done
fi
# iio-sensor-proxy on a system bus of our own.
DBUS_SYSTEM_BUS_ADDRESS="$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$root/bus.pid")"
export DBUS_SYSTEM_BUS_ADDRESS
/usr/bin/python3 -m dbusmock --system --template iio-sensors-proxy >/dev/null 2>&1 &
mock=$!
proxy() { gdbus call --system -d net.hadess.SensorProxy -o /net/hadess/SensorProxy \
  -m org.freedesktop.DBus.Mock.SetInternalProperty net.hadess.SensorProxy "$1" "$2" >/dev/null 2>&1; }
for i in $(seq 100); do proxy HasAccelerometer '<true>' && break; sleep 0.1; done
proxy AccelerometerOrientation "<'left-up'>"
if [ $compositor = 1 ]; then
  env -u DISPLAY WAYLAND_DISPLAY=kiv-wl "$build/bin/kiv" --fullscreen --music "$root/Music" >"$root/kiv.out" 2>&1 &
else
  DISPLAY=:$n "$build/bin/kiv" --music "$root/Music" >"$root/kiv.out" 2>&1 &
fi
kiv=$!
for i in $(seq 100); do playerctl -p kiv status >/dev/null 2>&1 && break; sleep 0.1; done
sleep 2
wid="$(DISPLAY=:$n xdotool search --name '^KIV$' 2>/dev/null | head -1)"
tap() { DISPLAY=:$n xdotool mousemove 1 1 sleep 0.05 mousemove "$@" sleep 0.05 click 1; }
for try in 1 2 3; do
  eval "tap $row"
  for i in $(seq 60); do [ "$(playerctl -p kiv status 2>/dev/null)" = Playing ] && break; sleep 0.1; done
  [ "$(playerctl -p kiv status 2>/dev/null)" = Playing ] && break
done
echo "row $(playerctl -p kiv status) $(playerctl -p kiv metadata title)"
kill $kiv; wait $kiv
echo "kiv ended $?"
kill $mock; kill "$(cat "$root/bus.pid")"
[ -n "$weston" ] && { kill $weston; wait $weston; }
kill $xvfb; wait $xvfb
)sh";
    const std::string command
        = "timeout 120 dbus-run-session -- sh \"" + root + "/drive.sh\" >\"" + root + "/said.txt\" 2>/dev/null";
    const int status = std::system(command.c_str());
    auto read = [&](const std::string& name) {
        std::ifstream in(root + "/" + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const std::string text = read("said.txt");
    const std::string weston = read("weston.out");
    const std::string kiv = read("kiv.out");
    std::string log;
    // Dropping the zero bytes lets text stored with two bytes a character be searched as plain
    // ASCII.
    for (char c : read("home/.local/state/kiv/kiv.log"))
        if (c != '\0')
            log.push_back(c);
    fs::remove_all(root);
    if (weston.find("fatal") != std::string::npos || weston.find("failed to create") != std::string::npos)
        GTEST_SKIP() << "weston could not start: " << weston;
    EXPECT_EQ(status, 0) << text << kiv;
    EXPECT_NE(log.find("SensorProxy: orientation left-up, rotation 1"), std::string::npos) << log;
    if (compositor) {
        // The turn is done once in all: the compositor's 1 leaves nothing for kiv, so there must
        // be no line about a turned frame.
        EXPECT_NE(log.find("display: the compositor turns the output by 1"), std::string::npos) << log;
        EXPECT_EQ(log.find("the frame is turned by"), std::string::npos) << log;
    } else {
        EXPECT_NE(log.find("the output turned by 0: the frame is turned by 1"), std::string::npos) << log;
    }
    EXPECT_NE(text.find("row Playing \xC3\x89t\xC3\xA9"), std::string::npos) << text << kiv;
    EXPECT_NE(text.find("kiv ended 0"), std::string::npos) << text << kiv;
}

INSTANTIATE_TEST_SUITE_P(SensorLeftUp, TurnedOutputTest,
    testing::Values(TurnedCase { "TurningCompositor", true }, TurnedCase { "PlainX", false }),
    [](const testing::TestParamInfo<TurnedCase>& info) { return std::string(info.param.name); });

// A compositor without an input seat (weston's headless back end) must not
// take the program down: SDL 2.26 would crash there, so the X11 back end is
// taken when there is one, and without it the start-up fails in words.
TEST(WestonSeatlessTest, NoSeatFallsBackToX11OrFailsWithoutACrash)
{
    for (const char* program : { "Xvfb", "weston", "xdotool" }) {
        if (!Installed(program))
            GTEST_SKIP() << program << " is not installed";
    }
    namespace fs = std::filesystem;
    const std::string build = std::getenv("KIV_BUILD_DIR") ? std::getenv("KIV_BUILD_DIR") : ".";
    std::string folder = (std::filesystem::temp_directory_path() / "kivhXXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string root = folder;
    // Music stays empty, because this test looks at the start and the end of the program and plays
    // nothing.
    for (const char* sub : { "/run", "/config", "/home", "/Music" })
        fs::create_directories(root + sub);
    fs::permissions(root + "/run", fs::perms::owner_all);
    const int display = 300 + (getpid() + 7) % 400;
    // kiv runs twice against the seatless weston: first with DISPLAY unset, so that X11 is out of
    // reach, and then with Xvfb beside it. The first run has its own limit of 20 seconds, after
    // which timeout reports 124. The search waits until a visible window named KIV exists, and wc
    // turns the ids it prints into a count.
    std::ofstream(root + "/drive.sh") << "#!/bin/sh\nroot=\"" << root << "\"\nbuild=\"" << build << "\"\nn=" << display
                                      << R"sh(
export XDG_RUNTIME_DIR="$root/run" XDG_CONFIG_HOME="$root/config" HOME="$root/home" KIV_NO_MESSAGE_BOX=1
export KIV_AUDIO_SINK="fakesink sync=true" ASAN_OPTIONS="${ASAN_OPTIONS}:detect_leaks=0"
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER
env -u DISPLAY weston --backend=headless-backend.so --socket=kiv-wl --idle-time=0 --no-config >/dev/null 2>&1 &
weston=$!
for i in $(seq 100); do [ -e "$root/run/kiv-wl" ] && break; sleep 0.1; done
env -u DISPLAY WAYLAND_DISPLAY=kiv-wl timeout 20 "$build/bin/kiv" --music "$root/Music" >/dev/null 2>&1
echo "alone $?"
Xvfb :$n -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for i in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
DISPLAY=:$n WAYLAND_DISPLAY=kiv-wl "$build/bin/kiv" --music "$root/Music" >/dev/null 2>&1 &
kiv=$!
echo "x11 $(DISPLAY=:$n timeout 20 xdotool search --sync --onlyvisible --name '^KIV$' 2>/dev/null | wc -l)"
kill $kiv; wait $kiv
echo "x11 ended $?"
kill $weston; wait $weston
kill $xvfb; wait $xvfb
)sh";
    // The limit of 90 seconds leaves room for the inner waits, which add up to about 55: 10 + 20 +
    // 5 + 20.
    const int status
        = std::system(("timeout 90 sh \"" + root + "/drive.sh\" >\"" + root + "/said.txt\" 2>/dev/null").c_str());
    std::ifstream in(root + "/said.txt");
    std::stringstream said;
    said << in.rdbuf();
    const std::string text = said.str();
    fs::remove_all(root);
    EXPECT_EQ(status, 0) << text;
    // The newline belongs to the check: without it, alone 139 for a segmentation fault, 128 + 11,
    // or alone 124 for a run out of time would match as well.
    EXPECT_NE(text.find("alone 1\n"), std::string::npos) << "start-up failure, not a crash (139): " << text;
    EXPECT_NE(text.find("x11 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("x11 ended 0"), std::string::npos) << text;
}

} // namespace
} // namespace kiv::test
