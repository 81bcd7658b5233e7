/*
 * Builds a demo library in a temporary folder, then writes a shell script that starts a virtual X
 * server and the player, and runs it on a private session bus under a time limit. The program is
 * watched only from outside: xdotool puts mouse input in and playerctl reads the playing title
 * out. The script echoes what it sees, and the test searches that text once the script has ended.
 * A missing tool or window skips the test instead of failing it.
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

// The real program in its SDL window on a virtual X server, on its own
// session bus: xdotool clicks and drags, MPRIS (playerctl) says what plays.
TEST(XvfbProgramTest, ClicksAndADragInTheRealWindowChooseWhatPlays)
{
    for (const char* program : { "Xvfb", "xdotool", "playerctl", "dbus-run-session" }) {
        if (!Installed(program))
            GTEST_SKIP() << program << " is not installed";
    }
    namespace fs = std::filesystem;
    const std::string build = std::getenv("KIV_BUILD_DIR") ? std::getenv("KIV_BUILD_DIR") : ".";
    // mkdtemp replaces the X's in place, so it needs a writable buffer; root is copied afterwards,
    // when the name is final.
    std::string folder = (fs::temp_directory_path() / "kivpXXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string root = folder;
    fs::create_directories(root + "/run");
    fs::create_directories(root + "/config");
    ASSERT_EQ(
        std::system(("\"" + build + "/bin/kiv-demo-library\" \"" + root + "/Music\" >/dev/null 2>&1").c_str()), 0);

    // The process id spreads parallel runs over displays 300 to 699: process 12345 gets 300 + 345
    // = 645. XvfbTouchTest stays below 260, so the two do not meet.
    const int display = 300 + getpid() % 400;
    // Layout points are doubled: the window is scaled 2 to fit 1024 x 768.
    std::ofstream(root + "/drive.sh") << "#!/bin/sh\nroot=\"" << root << "\"\nbuild=\"" << build << "\"\nn=" << display
                                      << "\n"
                                      << R"sh(
export XDG_RUNTIME_DIR="$root/run" XDG_CONFIG_HOME="$root/config" KIV_AUDIO_SINK="fakesink sync=true"
# The GStreamer decoders the program loads keep blocks to the end.
export ASAN_OPTIONS="${ASAN_OPTIONS}:detect_leaks=0"
export SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software DISPLAY=:$n
unset WAYLAND_DISPLAY
Xvfb $DISPLAY -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for i in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
"$build/bin/kiv" --display 240x320 --music "$root/Music" >"$root/kiv.out" 2>&1 &
kiv=$!
w=$(timeout 20 xdotool search --sync --onlyvisible --name '^KIV$' | head -1)
echo "window $w"
wait_for() { for i in $(seq 60); do [ "$(playerctl -p kiv "$1" 2>/dev/null)" != "$2" ] && break; sleep 0.1; done; }
sleep 1.5
# A held click on the fifth row plays it.
xdotool mousemove --window $w 240 352 mousedown 1 sleep 0.2 mouseup 1
wait_for status Stopped
echo "first $(playerctl -p kiv status) $(playerctl -p kiv metadata title)"
# The top-left corner goes back to the list, a drag scrolls it, and the
# same spot then holds another track.
sleep 0.5
xdotool mousemove --window $w 20 50 mousedown 1 sleep 0.1 mouseup 1
sleep 0.6
xdotool mousemove --window $w 240 520 mousedown 1
for y in 490 460 430 400 370 340 310 280 250 220; do xdotool mousemove --window $w 240 $y; sleep 0.05; done
sleep 0.3
xdotool mouseup 1
sleep 1.5
before="$(playerctl -p kiv metadata title)"
xdotool mousemove --window $w 240 352 mousedown 1 sleep 0.2 mouseup 1
wait_for metadata title "$before"
echo "second $(playerctl -p kiv status) $(playerctl -p kiv metadata title)"
kill $kiv; wait $kiv
kill $xvfb; wait $xvfb
)sh";
    // The temporary stream that wrote drive.sh closed at the end of its statement, so the script
    // is complete on disk before sh reads it.
    const std::string command
        = "timeout 90 dbus-run-session -- sh \"" + root + "/drive.sh\" >\"" + root + "/said.txt\" 2>/dev/null";
    const int status = std::system(command.c_str());
    std::ifstream in(root + "/said.txt");
    std::stringstream said;
    said << in.rdbuf();
    const std::string text = said.str();
    // The text is already in memory, so the folder can go before the checks, and a failed ASSERT
    // leaves nothing behind.
    fs::remove_all(root);
    // An empty window id makes the script print "window " and a bare newline, which counts as no
    // window.
    if (text.find("window ") == std::string::npos || text.find("window \n") != std::string::npos)
        GTEST_SKIP() << "no window on the virtual X server: " << text;
    EXPECT_EQ(status, 0) << text;
    EXPECT_NE(text.find("first Playing \xC3\x89t\xC3\xA9"), std::string::npos) << text; // the row tapped: "Été"
    const size_t second = text.find("second Playing ");
    ASSERT_NE(second, std::string::npos) << text;
    // "second Playing " is 15 characters long. With "second Playing Glow" at position 0 the
    // newline is at 19, and 19 - 0 - 15 leaves the 4 characters of the title.
    const std::string title = text.substr(second + 15, text.find('\n', second) - second - 15);
    EXPECT_FALSE(title.empty()) << text;
    EXPECT_NE(title, "\xC3\x89t\xC3\xA9") << "the list did not scroll: " << text;
}

} // namespace
} // namespace kiv::test
