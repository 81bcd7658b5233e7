/*
 * Runs one long scenario in which each step needs the one before it: install, move, make demo
 * music, write a shell script, run it as another user, then inspect what is left. The script
 * reports through lines on its standard output, which are collected in a file and searched
 * afterwards. The files the player made are checked directly. Where root rights or a needed tool
 * are absent, the test is skipped instead of failing.
 */
#include "Installed.h"

#include "../platform/ScopedEnv.h"
#include "LogBytes.h"
#include "base/Text.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kiv {
namespace {

using test::Installed;

// `cmake --install` into a fresh prefix, moved, then the installed program
// run as an unprivileged user with folders of its own: it writes its log to
// the state folder and the picture from a track's tag to the cache folder,
// MPRIS points at that picture, and nothing lands beside the executable.
TEST(InstalledRunTest, AnUnprivilegedUserGetsTheLogTheSkinAndTheTagsCoverInItsOwnFolders)
{
    // Root is needed both to hand a folder to nobody and to switch to that user.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run as nobody";
    for (const char* program : { "setpriv", "dbus-run-session", "playerctl", "cmake" }) {
        if (!Installed(program))
            GTEST_SKIP() << program << " is not installed";
    }
    namespace fs = std::filesystem;
    const std::string build = std::getenv("KIV_BUILD_DIR");
    test::TempFolder temp;
    const std::string root = temp.path;
    // The unprivileged user must be able to pass through this folder to reach the program, the
    // music and the script.
    fs::permissions(root,
        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
            | fs::perms::others_exec);
    ASSERT_EQ(
        std::system(("cmake --install \"" + build + "\" --prefix \"" + root + "/prefix\" >/dev/null").c_str()), 0);
    // A prefix moved after installing still finds its data.
    fs::rename(root + "/prefix", root + "/moved");
    ASSERT_EQ(
        std::system(("\"" + build + "/bin/kiv-demo-library\" \"" + root + "/Music\" >/dev/null 2>&1").c_str()), 0);
    // The only folder later given to nobody; the script creates its home, runtime and other
    // folders below it.
    fs::create_directories(root + "/user");
    // The root path is written ahead of the raw string, which cannot substitute it, and the script
    // then uses $root. The script waits up to 10 seconds for playing and 5 for the picture. Its
    // fakesink needs no sound device, while sync=true keeps playback in real time. The stream is a
    // temporary, so the file is closed before it is run.
    std::ofstream(root + "/run.sh") << "#!/bin/sh\nroot=\"" << root << "\"\n"
                                    << R"sh(
u="$root/user"
mkdir -p "$u/home" "$u/run" && chmod 700 "$u/run"
export HOME="$u/home" XDG_RUNTIME_DIR="$u/run" XDG_CONFIG_HOME="$u/config" XDG_STATE_HOME="$u/state"
export XDG_CACHE_HOME="$u/cache" KIV_AUDIO_SINK="fakesink sync=true" ASAN_OPTIONS="${ASAN_OPTIONS}:detect_leaks=0"
unset KIV_HOME DISPLAY WAYLAND_DISPLAY
"$root/moved/bin/kiv" --headless "$root/Music/Artists/Aurora Tones/Night Drive/01 Neon.mp3" >"$u/kiv.out" 2>&1 &
kiv=$!
for i in $(seq 100); do [ "$(playerctl -p kiv status 2>/dev/null)" = Playing ] && break; sleep 0.1; done
echo "status $(playerctl -p kiv status)"
# The art is decoded off the main thread: on a slow build it may follow the
# start of playing by a moment.
for i in $(seq 50); do [ -n "$(playerctl -p kiv metadata mpris:artUrl 2>/dev/null)" ] && break; sleep 0.1; done
echo "art $(playerctl -p kiv metadata mpris:artUrl)"
kill $kiv; wait $kiv
echo "ended $?"
)sh";
    fs::permissions(root + "/run.sh", fs::perms::all);
    ASSERT_EQ(std::system(("chown nobody \"" + root + "/user\"").c_str()), 0);
    // dbus-run-session supplies a private bus on which playerctl finds the player. The outer
    // shell, still root, opens said.txt, so nobody needs no right to write there. A run over 60
    // seconds is stopped by timeout and gives a non-zero status.
    const int status
        = std::system(("timeout 60 setpriv --reuid nobody --regid nogroup --clear-groups dbus-run-session -- \"" + root
            + "/run.sh\" >\"" + root + "/said.txt\" 2>/dev/null")
                          .c_str());
    std::ifstream in(root + "/said.txt");
    std::stringstream said;
    said << in.rdbuf();
    const std::string text = said.str();
    EXPECT_EQ(status, 0) << text;
    EXPECT_NE(text.find("status Playing"), std::string::npos) << text;
    const std::string cover = root + "/user/cache/kiv/kiv.bmp";
    // The newline in the search pins the end of the path, so a longer file name would not match.
    EXPECT_NE(text.find("art file://" + cover + "\n"), std::string::npos) << text;
    EXPECT_GT(fs::file_size(cover), 1000u) << "the tag's picture";
    // The script's own status is that of its last echo, so the player's exit status has to be read
    // from this line.
    EXPECT_NE(text.find("ended 0"), std::string::npos) << text;
    const std::string log = Utf8(test::DecodeUtf16Le(test::ReadBytes(root + "/user/state/kiv/kiv.log")));
    EXPECT_NE(log.find(" kiv v"), std::string::npos);
    EXPECT_FALSE(fs::exists(root + "/moved/bin/kiv.log"));
    EXPECT_TRUE(fs::exists(root + "/moved/share/kiv/gfx"));
    EXPECT_TRUE(fs::exists(root + "/moved/share/applications/kiv.desktop"));
    EXPECT_TRUE(fs::exists(root + "/moved/share/icons/hicolor/48x48/apps/kiv.png"));
}

} // namespace
} // namespace kiv
