#include "app/MainWindow.h"
#include "../platform/ScopedEnv.h"
#include "LogBytes.h"
#include "app/DebugLog.h"
#include "app/Entry.h"
#include "app/ProgramOptions.h"
#include "platform/classes/sim/SimClasses.h"
#include "platform/display/sim/MemoryDisplay.h"
#include "platform/window/sim/SimMessageLoop.h"
#include "platform/display/Display.h"
#include "render/Layout.h"
#include "render/Screen.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>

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
        ResetMainWindow();
        SetMessageLoop(nullptr);
    }

    LResult Send(uint32_t message, WParam wParam = 0, LParam lParam = 0)
    {
        return MainWindowProc(MainWindowId, message, wParam, lParam);
    }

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
    std::string text = Utf8(test::DecodeUtf16Le(test::ReadBytes(path)));
    size_t first = text.find("WM_KILLFOCUS: Angle=1\r\n");
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find("WM_KILLFOCUS", first + 1), std::string::npos) << "once";
}

// The display's rotation is read again on the rotation broadcast only, and
// nothing else is drawn or laid out for it.
TEST_F(MainWindowTest, RotationChangeStoresTheDisplaysNewRotation)
{
    DisplayOptions& options = GetDisplayOptions();
    const DisplayOptions before = options;
    options.headless = true;
    options.rotationGiven = true;
    layoutMetrics.displayRotation = 0;
    options.rotation = 4;
    Send(WM_WININICHANGE, 0x3001, 0);
    EXPECT_EQ(layoutMetrics.displayRotation, 0) << "another setting changes nothing";
    Send(WM_WININICHANGE, 0x3002, 0);
    EXPECT_EQ(layoutMetrics.displayRotation, 4);
    options.rotation = 1;
    Send(WM_WININICHANGE, 0x3002, 0);
    EXPECT_EQ(layoutMetrics.displayRotation, 1);
    EXPECT_EQ(layoutMetrics.drawRotation, 0) << "the drawing turns only when the screens next lay out";
    options = before;
    layoutMetrics.displayRotation = 0;
}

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
        { { "kiv", "whatever", "-x" }, true, [](auto& o) { return !o.regServer; } }, // ignored
        { { "kiv", "--headless", "--script", "s.txt" }, true, [](auto& o) { return o.script == "s.txt"; } },
        { { "kiv", "--script", "s.txt" }, false, nullptr },
        { { "kiv", "--display", "100x100" }, false, nullptr },
        { { "kiv", "--display" }, false, nullptr },
        { { "kiv", "--rotate", "3" }, false, nullptr },
        { { "kiv", "--music" }, false, nullptr },
    };
    for (const Case& c : cases) {
        ProgramOptions options;
        std::string error;
        EXPECT_EQ(ParseCommandLine(int(c.argv.size()), c.argv.data(), options, error), c.ok) << c.argv.back();
        if (c.ok)
            EXPECT_TRUE(c.check(options)) << c.argv.back();
        else
            EXPECT_FALSE(error.empty());
    }
}

} // namespace
} // namespace kiv
