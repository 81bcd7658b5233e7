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

std::vector<std::string> calls;

void Record(const std::string& what)
{
    calls.push_back(what);
}

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest()
    {
        calls.clear();
        ResetMainWindow();
        SetMessageLoop(&loop);
        MainWindowRoutes& r = GetMainWindowRoutes();
        saved = r;
        r.create = [] { Record("create " + std::to_string(mainWindow)); };
        r.setFocus = [] { Record("setFocus"); };
        r.killFocus = [] { Record("killFocus"); };
        r.shutDown = [] { Record("shutDown"); };
        r.key = [](uint32_t m, WParam w, LParam) { Record("key " + std::to_string(m) + " " + std::to_string(w)); };
        r.command = [](WParam w, LParam l) { Record("command " + std::to_string(w) + " " + std::to_string(l)); };
        r.timer = [](WParam id) { Record("timer " + std::to_string(id)); };
        r.privateMessage = [](uint32_t m, WParam, LParam) {
            Record("private " + std::to_string(m));
            return m == 0x800A;
        };
        r.pen = [](uint32_t m, WParam, LParam l) {
            Record("pen " + std::to_string(m) + " " + std::to_string(PointX(l)) + "," + std::to_string(PointY(l)));
        };
    }
    ~MainWindowTest() override
    {
        GetMainWindowRoutes() = saved;
        ResetMainWindow();
        SetMessageLoop(nullptr);
    }

    LResult Send(uint32_t message, WParam wParam = 0, LParam lParam = 0)
    {
        return MainWindowProc(MainWindowId, message, wParam, lParam);
    }

    SimClock clock;
    SimMessageLoop loop { clock };
    MainWindowRoutes saved;
};

TEST_F(MainWindowTest, RoutesEachMessageToItsHandler)
{
    struct Case {
        uint32_t message;
        WParam wParam;
        LParam lParam;
        std::vector<std::string> calls;
    } cases[] = {
        { WM_CREATE, 0, 0, { "create 1" } }, { WM_SETFOCUS, 0, 0, { "setFocus" } },
        { WM_KILLFOCUS, 0, 0, { "killFocus" } }, { WM_PAINT, 0, 0, {} }, { WM_KEYDOWN, 0x27, 1, { "key 256 39" } },
        { WM_KEYUP, 0x75, 1, { "key 257 117" } }, { WM_COMMAND, 301, 40, { "command 301 40" } },
        { WM_TIMER, 1029, 0, { "timer 1029" } }, { 0x800A, 200, 0, { "private 32778" } },
        { 0x2B11, 0, 0, { "private 11025" } }, { WM_LBUTTONDOWN, 1, MakePointLParam(10, 20), { "pen 513 10,20" } },
        { WM_MOUSEMOVE, 1, MakePointLParam(11, 21), { "pen 512 11,21" } },
        { WM_LBUTTONUP, 0, MakePointLParam(12, 22), { "pen 514 12,22" } },
        { WM_WININICHANGE, 0x3002, 0, {} }, { WM_WININICHANGE, 0x3001, 0, {} },
        { WM_FORWARDMSG, 0, 0, {} }, { 0x0005, 0, 0, {} }, // not routed: the default answer
    };
    EnableMainWindow(true);
    for (const Case& c : cases) {
        calls.clear();
        EXPECT_EQ(Send(c.message, c.wParam, c.lParam), 0) << c.message;
        EXPECT_EQ(calls, c.calls) << c.message;
    }
    EXPECT_EQ(mainWindow, uint32_t(MainWindowId));
}

TEST_F(MainWindowTest, OtherProgramsReachOnlyCommandsStatusCloseAndRaise)
{
    struct Case {
        uint32_t message;
        WParam wParam;
        std::vector<std::string> calls;
    } cases[] = {
        { WM_COMMAND, 301, { "command 301 0" } }, { 0x800A, 200, { "private 32778" } },
        { 0x2B11, 0, { "private 11025" } }, { WM_CLOSE, 0, { "shutDown" } },
        // The player's own machinery stays out of reach.
        { WM_CREATE, 0, {} }, { WM_TIMER, 1029, {} }, { WM_KEYDOWN, 0x27, {} }, { WM_LBUTTONDOWN, 1, {} },
        { WM_SETFOCUS, 0, {} }, { WM_DESTROY, 0, {} },
    };
    EnableMainWindow(true);
    for (const Case& c : cases) {
        calls.clear();
        OtherProgramsWindowProc(OtherProgramsWindowId, c.message, c.wParam, 0);
        EXPECT_EQ(calls, c.calls) << c.message;
    }
}

TEST_F(MainWindowTest, RotationChangeIsLoggedOnlyWithLoggingOn)
{
    test::TempFolder folder;
    std::string path = folder.path + "/kiv.log";
    OpenDebugLogAt(Wide(path));
    drawRotation = 1;
    SetDebugLogging(false);
    Send(WM_WININICHANGE, 0x3002, 0);
    SetDebugLogging(true);
    Send(WM_WININICHANGE, 0x3002, 0);
    Send(WM_WININICHANGE, 0x0001, 0);
    SetDebugLogging(false);
    CloseDebugLog();
    drawRotation = 0;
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
    displayRotation = 0;
    options.rotation = 4;
    Send(WM_WININICHANGE, 0x3001, 0);
    EXPECT_EQ(displayRotation, 0) << "another setting changes nothing";
    Send(WM_WININICHANGE, 0x3002, 0);
    EXPECT_EQ(displayRotation, 4);
    options.rotation = 1;
    Send(WM_WININICHANGE, 0x3002, 0);
    EXPECT_EQ(displayRotation, 1);
    EXPECT_EQ(drawRotation, 0) << "the drawing turns only when the screens next lay out";
    EXPECT_TRUE(calls.empty());
    options = before;
    displayRotation = 0;
}

TEST_F(MainWindowTest, ADisabledWindowTakesNoInput)
{
    EXPECT_FALSE(IsMainWindowEnabled()) << "made disabled";
    Send(WM_KEYDOWN, 0x0D, 1);
    Send(WM_LBUTTONDOWN, 1, 0);
    Send(WM_COMMAND, 101, 0); // commands are posted by programs, not input
    EXPECT_EQ(calls, std::vector<std::string> { "command 101 0" });
}

TEST_F(MainWindowTest, CloseShutsDownOnceAndQuits)
{
    Send(WM_CLOSE);
    Send(WM_DESTROY);
    EXPECT_EQ(calls, std::vector<std::string> { "shutDown" });
    Message message;
    EXPECT_FALSE(loop.GetMessage(message));
    EXPECT_EQ(message.wParam, 0u);
}

TEST_F(MainWindowTest, FocusFollowsRaiseAndMinimise)
{
    RegisterWindowProc(MainWindowId, MainWindowProc);
    auto display = std::make_unique<MemoryDisplay>(240, 320, MainWindowId);
    MemoryDisplay* memory = display.get();
    screen.display = display.release();
    EXPECT_FALSE(IsMainWindowForeground());

    // A second start's raise request brings the window forward; the focus
    // comes with the call, as on the phone.
    Send(KIV_RAISE);
    EXPECT_TRUE(memory->shown);
    EXPECT_TRUE(IsMainWindowForeground());
    EXPECT_EQ(calls, std::vector<std::string> { "setFocus" });
    SetForegroundMainWindow(); // already in front: no second WM_SETFOCUS
    ShowMainWindow(SW_MINIMIZE);
    EXPECT_FALSE(IsMainWindowForeground());
    EXPECT_EQ(calls, (std::vector<std::string> { "setFocus", "killFocus" }));
    Message message;
    EXPECT_FALSE(loop.PeekMessage(message)) << "nothing posted";

    delete screen.display;
    screen.display = nullptr;
    UnregisterWindowProc(MainWindowId);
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
