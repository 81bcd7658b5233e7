/*
 * Calls the window procedure, the start-up helpers and the command line parser directly and checks
 * what they return or leave behind. The window tests go through a fixture that installs a
 * simulated message loop behind a global pointer and takes it out again afterwards. Much of what
 * is tested is process-wide state, such as the layout metrics, the display options, the working
 * directory and the installed loop, so the tests put it back for those that follow. The parser
 * tests run through tables of cases and print the failing input.
 */
#include "app/MainWindow.h"
#include "../platform/ScopedEnv.h"
#include "LogBytes.h"
#include "app/DebugLog.h"
#include "app/Entry.h"
#include "app/ProgramOptions.h"
#include "platform/classes/sim/SimClasses.h"
#include "platform/display/Display.h"
#include "platform/display/sim/MemoryDisplay.h"
#include "platform/window/sim/SimMessageLoop.h"
#include "render/Layout.h"
#include "render/Screen.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kiv {
namespace {

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest()
    {
        ResetMainWindow();
        SetMessageLoop(&loop);
    }
    ~MainWindowTest() override
    {
        // The reset comes while the loop is still installed. The pointer must be cleared here too,
        // since the loop is a member and is destroyed right after this body.
        ResetMainWindow();
        SetMessageLoop(nullptr);
    }

    // Goes straight to the window procedure and not through the loop's queue, so the effect of a
    // message can be checked on the next line.
    LResult Send(uint32_t message, WParam wParam = 0, LParam lParam = 0)
    {
        return MainWindowProc(MainWindowId, message, wParam, lParam);
    }

    // Declared before the loop, which is built with it: members are built in this order and
    // destroyed in reverse.
    SimClock clock;
    SimMessageLoop loop { clock };
};

TEST_F(MainWindowTest, RotationChangeIsLoggedOnlyWithLoggingOn)
{
    test::TempFolder folder;
    std::string path = folder.path + "/kiv.log";
    OpenDebugLogAt(Wide(path));
    layoutMetrics.drawRotation = 1;
    SetDebugLogging(false);
    Send(WM_WININICHANGE, 0x3002, 0);
    SetDebugLogging(true);
    Send(WM_WININICHANGE, 0x3002, 0);
    Send(WM_WININICHANGE, 0x0001, 0);
    SetDebugLogging(false);
    CloseDebugLog();
    layoutMetrics.drawRotation = 0;
    // The log is UTF-16LE on disk and is converted to UTF-8, so that narrow literals can be
    // searched for.
    std::string text = Utf8(test::DecodeUtf16Le(test::ReadBytes(path)));
    size_t first = text.find("WM_KILLFOCUS: Angle=1\r\n");
    // Must stop the test on failure: npos + 1 wraps to 0, so the search below would start over and
    // pass on an empty log.
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find("WM_KILLFOCUS", first + 1), std::string::npos) << "once";
}

// The display's rotation is read again on the rotation broadcast only, and
// nothing else is drawn or laid out for it.
TEST_F(MainWindowTest, RotationChangeStoresTheDisplaysNewRotation)
{
    DisplayOptions& options = GetDisplayOptions();
    // A copy, because options refers to the live global object that the test changes and restores
    // at the end.
    const DisplayOptions before = options;
    options.headless = true;
    options.rotationGiven = true;
    layoutMetrics.displayRotation = 0;
    options.rotation = 4;
    Send(WM_WININICHANGE, 0x3001, 0);
    EXPECT_EQ(layoutMetrics.displayRotation, 0) << "another setting changes nothing";
    Send(WM_WININICHANGE, 0x3002, 0);
    EXPECT_EQ(layoutMetrics.displayRotation, 4);
    // A second value shows that the rotation is read at each such broadcast and not kept from the
    // first.
    options.rotation = 1;
    Send(WM_WININICHANGE, 0x3002, 0);
    EXPECT_EQ(layoutMetrics.displayRotation, 1);
    EXPECT_EQ(layoutMetrics.drawRotation, 0) << "the drawing turns only when the screens next lay out";
    options = before;
    layoutMetrics.displayRotation = 0;
}

// Rotations 1 and 4 swap the sides, so 480 by 640 becomes 640 by 480; 0 and 2 keep them.
TEST(EntryTest, WindowSizeSwapsOnAQuarterRotation)
{
    for (auto [rotation, width, height] :
        { std::tuple(0, 480, 640), std::tuple(1, 640, 480), std::tuple(2, 480, 640), std::tuple(4, 640, 480) }) {
        WindowSize size = MainWindowSize(480, 640, rotation);
        EXPECT_EQ(size.width, width) << rotation;
        EXPECT_EQ(size.height, height) << rotation;
    }
}

TEST(EntryTest, SecondStartRaisesTheRunningPlayer)
{
    SimClock clock;
    SimMessageLoop loop(clock);
    SetMessageLoop(&loop);
    SimClasses classes;
    SetWindowClasses(&classes);

    EXPECT_FALSE(RaiseRunningInstance()) << "alone: start normally";
    {
        // Held in a variable to the end of the block, so it is still there when the second start
        // looks for the window.
        auto running = classes.Listen("KIV", MainWindowId);
        EXPECT_TRUE(RaiseRunningInstance());
        Message message;
        ASSERT_TRUE(loop.PeekMessage(message));
        EXPECT_EQ(message.window, uint32_t(MainWindowId));
        EXPECT_EQ(message.message, KIV_RAISE);
    }
    SetWindowClasses(nullptr);
    SetMessageLoop(nullptr);
}

TEST(ProgramOptionsTest, ReadsTheSwitches)
{
    struct Case {
        std::vector<const char*> argv;
        bool ok;
        // Null in the rows that must be refused; it is called just for rows with ok set, as
        // calling an empty function throws.
        std::function<bool(const ProgramOptions&)> check;
    } cases[] = {
        { { "kiv" }, true, [](auto& o) { return o.displayWidth == 480 && o.displayHeight == 640 && !o.headless; } },
        { { "kiv", "--display", "240x320", "--rotate", "4" }, true,
            [](auto& o) {
                return o.displayWidth == 240 && o.displayHeight == 320 && o.rotation == 4 && o.displayGiven;
            } },
        { { "kiv", "--display=320x320", "--headless", "--fullscreen" }, true,
            [](auto& o) { return o.displayWidth == 320 && o.headless && o.fullScreen; } },
        { { "kiv", "--music", "/m", "--engine", "sim" }, true,
            [](auto& o) { return o.music == "/m" && o.engine == "sim"; } },
        { { "kiv", "/regserver" }, true, [](auto& o) { return o.regServer; } },
        { { "kiv", "-UNREGSERVER" }, true, [](auto& o) { return o.regServer; } },
        { { "kiv", "/m/a.mp3", "file:///m/b%20c.mp3" }, true,
            [](auto& o) {
                // The URI comes out decoded, b%20c as "b c", and a path is not taken for a switch
                // although it begins with a slash like /regserver.
                return o.open == std::vector<std::string> { "/m/a.mp3", "/m/b c.mp3" } && !o.regServer;
            } },
        { { "kiv", "-x" }, false, nullptr },
        { { "kiv", "--bogus" }, false, nullptr },
        { { "kiv", "--bogus=1" }, false, nullptr },
        { { "kiv", "http://example.com/a.mp3" }, false, nullptr },
        { { "kiv", "--headless", "--script", "s.txt" }, true, [](auto& o) { return o.script == "s.txt"; } },
        { { "kiv", "--script", "s.txt" }, false, nullptr },
        { { "kiv", "--display", "100x100" }, false, nullptr },
        { { "kiv", "--display" }, false, nullptr },
        { { "kiv", "--rotate", "3" }, false, nullptr },
        { { "kiv", "--music" }, false, nullptr },
        { { "kiv", "--music", "/m//a/./b/../" }, true, [](auto& o) { return o.music == "/m/a"; } },
    };
    for (const Case& c : cases) {
        // Fresh for each row, so that a switch from one case can't show up in the next.
        ProgramOptions options;
        std::string error;
        EXPECT_EQ(ParseCommandLine(int(c.argv.size()), c.argv.data(), options, error), c.ok) << c.argv.back();
        if (c.ok)
            EXPECT_TRUE(c.check(options)) << c.argv.back();
        else
            EXPECT_FALSE(error.empty());
    }
}

TEST(ProgramOptionsTest, PathsBecomeAbsoluteAtTheCommandLine)
{
    test::TempFolder temp;
    const std::string folder = temp.path;
    std::filesystem::create_directories(folder + "/Music/Album");
    std::ofstream(folder + "/Music/Album/01.mp3").put('\0');
    const std::string before = std::filesystem::current_path().string();
    // The relative cases are resolved against this folder: "Music" becomes the temporary folder
    // plus "/Music".
    std::filesystem::current_path(folder);
    // The trailing slash is deliberate: "~" must come out without it.
    test::ScopedEnv home("HOME", folder + "/home/");
    struct Case {
        const char* given;
        // Empty for a path that must be refused, such as a URI with a foreign host or an encoded
        // null byte.
        std::string absolute;
    } cases[] = {
        { "Music", folder + "/Music" },
        { "./Music/../Music/", folder + "/Music" },
        { "~", folder + "/home" },
        { "~/Music", folder + "/home/Music" },
        { "file://localhost/x/%C3%A9t%C3%A9.mp3", "/x/\xC3\xA9t\xC3\xA9.mp3" },
        { "file:///x/%00.mp3", "" },
        { "file://host/x.mp3", "" },
        { "~user/x", folder + "/~user/x" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(AbsoluteCommandLinePath(c.given), c.absolute) << c.given;

    // A folder is the library; a file plays in its own folder.
    OpenRequest request = ResolveOpenRequest({ folder + "/Music" });
    EXPECT_EQ(request.folder, folder + "/Music");
    EXPECT_EQ(request.track, "");
    // With two files given, the first decides both folder and track.
    request = ResolveOpenRequest({ folder + "/Music/Album/01.mp3", folder + "/x.mp3" });
    EXPECT_EQ(request.folder, folder + "/Music/Album");
    EXPECT_EQ(request.track, folder + "/Music/Album/01.mp3");

    // Leaves the temporary folder before temp goes out of scope.
    std::filesystem::current_path(before);
}

} // namespace
} // namespace kiv
