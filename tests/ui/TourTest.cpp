#include "TouchFixture.h"
#include "base/TimerIds.h"

#include "app/MainWindow.h"
#include "app/ScriptDriver.h"
#include "base/ViewMode.h"
#include "library/LibraryLists.h"
#include "library/ScanLibrary.h"
#include "platform/display/PenCoordinates.h"
#include "platform/display/PngWriter.h"
#include "platform/media/sim/SimEngine.h"
#include "platform/window/Messages.h"
#include "player/PlaybackState.h"
#include "player/PlayerHost.h"
#include "player/PlayerListener.h"
#include "render/Layout.h"
#include "render/Screen.h"
#include "ui/AlbumBrowser.h"
#include "ui/Touch.h"
#include "ui/Transitions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace kiv::test {
namespace {

// The whole program's screens on the demo library, driven by the headless
// driver's script runner through the main window procedure, the way the
// headless program feeds it; a screenshot at every step.
class TourTest : public TouchTest, public ScriptHost {
protected:
    void SetUp() override
    {
        SetUpTouch(240, 320);
        namespace fs = std::filesystem;
        const std::string build = std::getenv("KIV_BUILD_DIR") ? std::getenv("KIV_BUILD_DIR") : ".";
        shots = (fs::path(build) / "screenshots" / "tour").string();
        fs::create_directories(shots);
        // A short folder of its own: the track list's title shows the path.
        std::string folder = (std::filesystem::temp_directory_path() / "kivXXXXXX").string();
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        tourFolder = folder;
        const std::string music = tourFolder + "/Music";
        const std::string generate = "\"" + build + "/bin/kiv-demo-library\" \"" + music + "\" >/dev/null 2>&1";
        ASSERT_EQ(std::system(generate.c_str()), 0) << generate;

        playerHost.player = std::make_unique<SimEngine>();
        active = this;

        // The program's own window procedure; OK in the quit dialog starts
        // the quit timer, which this tour takes as the end instead of
        // closing the program.
        loop->onSetTimer = [](uint32_t, uint32_t id, uint32_t) {
            if (id == TimerQuit)
                active->quitAsked = true;
        };
        RegisterWindowProc(MainWindowId, MainWindowProc);
        EnableMainWindow(true);

        libraryLists.scanRoot = Wide(music);
        libraryLists.browseFolder = libraryLists.savedBrowseFolder = libraryLists.scanRoot;
        ScanLibrary();
        ShowScanAsList();
        viewMode = MusicList;
        StartUiTick();
    }

    void TearDown() override
    {
        StopUiTick();
        UnregisterWindowProc(MainWindowId);
        loop->onSetTimer = {};
        KillTimer(MainWindowId, TimerQuit);
        ResetMainWindow();
        playerHost.player.reset();
        active = nullptr;
        TouchTest::TearDown();
        std::filesystem::remove_all(tourFolder);
    }

    // ScriptHost
    void Post(uint32_t message, uintptr_t wParam, intptr_t lParam) override
    {
        loop->Post(MainWindowId, message, WParam(wParam), LParam(lParam));
    }
    // The album browser is drawn turned for a phone held sideways; its
    // pictures are saved the way up they are seen.
    bool SaveShot(const std::string& path) override
    {
        if (viewMode != AlbumBrowser || (layoutMetrics.drawRotation != 1 && layoutMetrics.drawRotation != 4))
            return display->SavePng(shots + "/" + path);
        const int w = screen.width, h = screen.height;
        std::vector<uint16_t> upright(size_t(w) * size_t(h));
        for (int y = 0; y < w; ++y) {
            for (int x = 0; x < h; ++x) {
                const int px = layoutMetrics.drawRotation == 1 ? y : w - 1 - y;
                const int py = layoutMetrics.drawRotation == 1 ? h - 1 - x : x;
                upright[size_t(y) * size_t(h) + size_t(x)] = display->PixelAt(px, py);
            }
        }
        return WriteRgb565Png(shots + "/" + path, upright.data(), h, w, h * 2);
    }
    uint8_t CurrentView() override { return viewMode; }
    bool Paused() override { return playback.paused; }
    bool TrackLoaded() override { return playback.trackLoaded; }
    WideString Title() override { return {}; }
    void PenPoint(int& x, int& y) override
    {
        const kiv::PenPoint pen = PhysicalToPen(x, y, screen.width, screen.height);
        x = pen.x;
        y = pen.y;
    }

    int Run(const std::string& script, std::string& log)
    {
        std::istringstream in(script);
        std::vector<ScriptCommand> commands;
        std::string error;
        if (!ParseScript(in, commands, error)) {
            log = error;
            return 2;
        }
        std::ostringstream out;
        int status = RunScript(commands, *this, out, [this](uint32_t ms) {
            loop->RunFor(ms);
            return !quitAsked;
        });
        log = out.str();
        return status;
    }

    static inline TourTest* active = nullptr;
    std::string shots;
    std::string tourFolder;
    bool quitAsked = false;
};

// Display pixels at 240 x 320. The album browser is entered with the turn
// to drawRotation 1: its layout point (lx, ly) is display (ly, 320 - lx).
constexpr const char* kTour = R"(
# The track list of the whole demo library.
tick 12
expect view MusicList
shot 01-track-list.png
# A row held, then let go: it plays and the now-playing screen slides in.
down 120 176
tick 2
shot 02-row-tap.png
up 120 176
tick 14
expect view NowPlaying
expect playing
shot 03-now-playing.png
# A tap on the art shows the details.
tap 120 160
tick 10
shot 04-details.png
tap 120 160
tick 8
# The top-right corner flips the art over to the album's track list.
tap 225 25
tick 6
shot 05-track-list-flip.png
tap 225 25
tick 6
# A swipe down the left side turns the screen into the album browser.
down 30 80
wait 10
move 30 92
wait 10
move 30 104
wait 10
move 30 116
wait 10
move 30 128
wait 10
move 30 140
wait 10
move 30 152
wait 10
move 30 164
wait 10
move 30 176
wait 10
move 30 188
wait 10
move 30 200
up 30 200
wait 150
tick 8
expect view AlbumBrowser
shot 06-album-browser.png
# The centre cover turns over to its tracks.
tap 120 160
tick 4
shot 07-cover-back.png
tap 120 300
tick 2
# The right column browses on.
tap 120 10
tick 8
shot 08-browse-step.png
tap 120 10
tick 4
# Back to the playing album, out of the browser with a swipe at its side,
# and back to the lists through the top-left corner.
tap 120 310
tick 2
tap 120 310
tick 4
down 200 270
wait 10
move 188 270
wait 10
move 176 270
wait 10
move 164 270
wait 10
move 152 270
wait 10
move 140 270
wait 10
move 128 270
wait 10
move 116 270
wait 10
move 104 270
wait 10
move 92 270
wait 10
move 80 270
up 80 270
tick 10
expect view NowPlaying
tap 10 25
tick 12
expect view MusicList
shot 09-back-to-lists.png
# The quit button asks first.
tap 210 300
tick 6
shot 10-quit-dialog.png
tap 70 300
tick 2
)";

TEST_F(TourTest, TheWholeProgramOnTheDemoLibrary)
{
    std::string log;
    int status = Run(kTour, log);
    EXPECT_EQ(status, 0) << log;
    EXPECT_TRUE(quitAsked) << "OK in the quit dialog starts the quit timer";
    for (const char* name :
        { "01-track-list", "03-now-playing", "06-album-browser", "07-cover-back", "10-quit-dialog" })
        EXPECT_TRUE(std::filesystem::exists(shots + "/" + name + ".png")) << name;
}

// The same tour through the real program: `kiv --headless --script` on the
// demo library, with GStreamer playing into a fake sink.
TEST(HeadlessTourTest, TheRealProgramTakesTheSameTour)
{
    namespace fs = std::filesystem;
    const std::string build = std::getenv("KIV_BUILD_DIR") ? std::getenv("KIV_BUILD_DIR") : ".";
    std::string folder = (std::filesystem::temp_directory_path() / "kivhXXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string root = folder;
    const std::string shots = build + "/screenshots/tour-program";
    fs::create_directories(shots);
    ASSERT_EQ(
        std::system(("\"" + build + "/bin/kiv-demo-library\" \"" + root + "/Music\" >/dev/null 2>&1").c_str()), 0);

    // The script's shots go to the folder for them.
    std::istringstream in(kTour);
    std::ostringstream script;
    // The real program starts on its first screen and scans first: give it time.
    script << "tick 40\n";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("shot ", 0) == 0)
            line = "shot " + shots + "/" + line.substr(5);
        script << line << "\n";
    }
    const std::string scriptPath = root + "/tour.txt";
    std::ofstream(scriptPath) << script.str();
    fs::create_directories(root + "/run");
    fs::create_directories(root + "/config");
    // Under the sanitizers, leaks are not looked for in the program: the
    // GStreamer decoders it loads keep blocks of their own to the end.
    const std::string command = "cd \"" + root
        + "\" && ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" XDG_CONFIG_HOME=\"" + root
        + "/config\" XDG_RUNTIME_DIR=\"" + root + "/run\" \"" + build
        + "/bin/kiv\" --headless --display 240x320 --music \"" + root + "/Music\" --script \"" + scriptPath + "\" >\""
        + root + "/out.txt\" 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream out(root + "/out.txt");
    std::stringstream said;
    said << out.rdbuf();
    EXPECT_EQ(status, 0) << said.str();
    for (const char* name :
        { "01-track-list", "03-now-playing", "06-album-browser", "07-cover-back", "10-quit-dialog" })
        EXPECT_TRUE(fs::exists(shots + "/" + name + ".png")) << name;
    fs::remove_all(root);
}

} // namespace
} // namespace kiv::test
