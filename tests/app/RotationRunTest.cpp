#include "LogBytes.h"
#include "device/SensorProxy.h"

#include "ScriptedRun.h"
#include "platform/picture/PictureCodec.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace kiv::test {
namespace {

namespace fs = std::filesystem;

// A screenshot's pixels, 8-bit RGB.
struct Shot final : PictureSink {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
    bool Start(int32_t w, int32_t h, int32_t channels) override
    {
        width = w;
        height = h;
        rgb.reserve(size_t(w) * size_t(h) * 3);
        return channels == 3;
    }
    void PutRow(const uint8_t* row) override { rgb.insert(rgb.end(), row, row + size_t(width) * 3); }

    bool Load(const std::string& path)
    {
        std::string bytes = ReadBytes(path);
        return DecodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), *this, nullptr);
    }
    // Pixels in the rectangle that are the battery's green, and that are
    // not black.
    int Count(int x0, int y0, int x1, int y1, bool green) const
    {
        int count = 0;
        for (int y = y0; y < y1 && y < height; ++y) {
            for (int x = x0; x < x1 && x < width; ++x) {
                const uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
                count += green ? (p[1] > 150 && p[0] < 100 && p[2] < 100) : (p[0] | p[1] | p[2]) > 16;
            }
        }
        return count;
    }
};

// The real program, headless, with iio-sensor-proxy on its system bus: each
// turn of the accelerometer reaches the window as the system's rotation
// change, and the arrow keys follow it.
class RotationRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!bus.Ready() || !PrivateBus::HaveDbusmock())
            GTEST_SKIP() << "needs dbus-daemon and python3-dbusmock (make setup installs them)";
        folder = fs::temp_directory_path() / ("kiv-rotation-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        for (const char* sub : { "runtime", "home", "config/kiv", "music" })
            fs::create_directories(folder / sub);
        ::chmod((folder / "runtime").c_str(), 0700);
        std::string build = std::getenv("KIV_BUILD_DIR");
        std::string demo = build + "/bin/kiv-demo-library " + (folder / "music").string() + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(demo.c_str()), 0);
        fs::copy(fs::path(build) / "bin" / "gfx", folder / "home" / "gfx", fs::copy_options::recursive);
        std::ofstream(folder / "config/kiv/user.reg")
            << "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Norvel\\KIV]\n"
            << "\"DebugOn\"=hex(4):01\n";
    }
    void TearDown() override
    {
        if (!folder.empty())
            fs::remove_all(folder);
    }

    int Run(const std::string& script, std::string& output)
    {
        return test::RunScript(folder, script, "240x320", std::getenv("DBUS_SYSTEM_BUS_ADDRESS"), output);
    }

    // The log's ASCII, enough for the lines looked for.
    std::string Log()
    {
        std::string text;
        for (char16_t c : DecodeUtf16Le(ReadBytes((folder / "home" / "kiv.log").string())))
            text.push_back(c < 0x80 ? char(c) : '?');
        return text;
    }

    PrivateBus bus;
    fs::path folder;
};

TEST_F(RotationRunTest, EachTurnOfTheDeviceTurnsTheDisplayAndTheArrowKeys)
{
    SensorProxy proxy(bus);
    ASSERT_TRUE(proxy.Start("normal"));
    fs::path shots = fs::path(std::getenv("KIV_BUILD_DIR")) / "screenshots";
    fs::create_directories(shots);
    auto shot = [&](int rotation) { return (shots / ("rotation-" + std::to_string(rotation) + ".png")).string(); };
    for (int rotation : { 0, 1, 2, 4 })
        fs::remove(shot(rotation));

    // Turned left-up, the picture is presented turned a quarter and fitted
    // into the panel (scaled by 3/4, 70 pixels from the top): the play button
    // drawn at (120, 287) shows at (215, 159), and a tap there plays. A swipe
    // down the left side of the picture as the user sees it (the panel's
    // bottom edge, left to right) opens the album browser with drawing
    // rotation 1, which this angle then shows as drawn, not turned again;
    // a swipe along the browser's left third leaves it.
    const std::string browserShot = (shots / "rotation-1-browser.png").string();
    fs::remove(browserShot);
    std::string turnedTaps = "tap 215 159\nwait 500\nexpect playing\ndown 60 226\n";
    for (int x = 69; x <= 150; x += 9)
        turnedTaps += "wait 10\nmove " + std::to_string(x) + " 226\n";
    turnedTaps += "up 150 226\nwait 150\ntick 8\nexpect view AlbumBrowser\n";
    std::string leaveBrowser = "down 200 270\n";
    for (int x = 188; x >= 80; x -= 12)
        leaveBrowser += "wait 10\nmove " + std::to_string(x) + " 270\n";
    leaveBrowser += "up 80 270\ntick 10\nexpect view NowPlaying\n";

    // Down is the volume while upright; a quarter turn left-up makes the
    // physical Down the program's Right (the next track), right-up makes
    // the physical Up the program's Right.
    std::string script = "tick 20\n"
                         "tap 100 64\n"
                         "wait 1000\n"
                         "expect title Dawn\n"
                         "key Return\n"
                         "wait 300\n"
                         "expect paused\n"
                         "await rotation 0\n"
                         "key Down\n"
                         "wait 300\n"
                         "expect title Dawn\n"
                         "tick 10\n"
                         "shot "
        + shot(0)
        + "\n"
          "await rotation 1\n"
          "key Down\n"
          "wait 500\n"
          "expect title Glow\n"
        + turnedTaps + "shot " + browserShot + "\n" + leaveBrowser + "tick 10\n" + "shot " + shot(1)
        + "\n"
          "await rotation 2\n"
          "tick 10\n"
          "shot "
        + shot(2)
        + "\n"
          "await rotation 4\n"
          "key Up\n"
          "wait 500\n"
          "expect title Noon \xE2\x80\x93 Zenith\n"
          "tick 10\n"
          "shot "
        + shot(4)
        + "\n"
          "quit\n";

    // The device is turned once the program has shown the last angle.
    std::atomic<bool> ended = false;
    std::thread turner([&] {
        for (auto [after, orientation] : { std::pair { 0, "left-up" }, { 1, "bottom-up" }, { 2, "right-up" } }) {
            for (int i = 0; i < 3000 && !ended && !fs::exists(shot(after)); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            proxy.Turn(orientation);
        }
    });
    std::string output;
    int status = Run(script, output);
    ended = true;
    turner.join();
    EXPECT_EQ(status, 0) << output;

    std::string log = Log();
    for (const char* line :
        { "SensorProxy: orientation normal, rotation 0", "SensorProxy: orientation left-up, rotation 1",
            "SensorProxy: orientation bottom-up, rotation 2", "SensorProxy: orientation right-up, rotation 4" })
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // The window's own line for every change names the drawing rotation.
    size_t changes = 0;
    for (size_t at = log.find("WM_KILLFOCUS: Angle=0"); at != std::string::npos;
         at = log.find("WM_KILLFOCUS: Angle=0", at + 1))
        ++changes;
    EXPECT_EQ(changes, 4u) << log;
    for (int rotation : { 0, 1, 2, 4 })
        EXPECT_TRUE(fs::exists(shot(rotation))) << rotation;

    // The status bar's green battery, top right upright, follows the turn
    // to the corner that is the user's top right; turned a quarter, the
    // picture is fitted between black bands 70 pixels high.
    struct Corner {
        int rotation, x0, y0, x1, y1;
    };
    for (Corner c : { Corner { 0, 200, 0, 240, 20 }, Corner { 1, 0, 70, 20, 110 }, Corner { 2, 0, 300, 40, 320 },
             Corner { 4, 220, 210, 240, 250 } }) {
        Shot picture;
        ASSERT_TRUE(picture.Load(shot(c.rotation))) << c.rotation;
        ASSERT_EQ(picture.width, 240);
        ASSERT_EQ(picture.height, 320);
        EXPECT_GT(picture.Count(c.x0, c.y0, c.x1, c.y1, true), 10) << "battery, rotation " << c.rotation;
        const bool quarter = c.rotation == 1 || c.rotation == 4;
        EXPECT_EQ(picture.Count(0, 0, 240, 70, false) == 0, quarter) << "top band, rotation " << c.rotation;
        EXPECT_EQ(picture.Count(0, 250, 240, 320, false) == 0, quarter) << "bottom band, rotation " << c.rotation;
    }
}

} // namespace
} // namespace kiv::test
