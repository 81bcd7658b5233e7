/*
 * Sends messages to the main window procedure and to the narrower one that other programs reach,
 * and recognises each handler by its effect: a recorded call, a timer, or a change in shared
 * state. That state, such as the touch data, the status values and the paused flag, is global, so
 * tests give it a known value before sending and reset it afterwards. An effect only counts as
 * proof if the state did not already look that way.
 */
#include "ShellFixture.h"

#include "app/MainWindow.h"
#include "base/CommandCodes.h"
#include "base/TimerIds.h"
#include "render/Layout.h"
#include "ui/TouchState.h"

#include <functional>

namespace kiv {
namespace {

// The main window procedure with the program's own handlers: each message
// shows by what its handler does.
class MainWindowProcTest : public ShellTest {
protected:
    // The base fixture comes first, and the view and size are set before the layout is computed
    // from them. Calls recorded during all this are dropped last, so a test starts with an empty
    // record.
    void SetUp() override
    {
        ShellTest::SetUp();
        uiState.firstShowPending = false;
        viewMode = NowPlaying;
        SetUpSizeClass(240, 320, 0); // the pen's hit regions
        ComputeLayout();
        touchState = TouchState();
        TakeCalls();
    }
    void TearDown() override
    {
        touchState = TouchState();
        ShellTest::TearDown();
    }
    bool ShutDownRan() { return log.Count("engine stop") > 0; }

public:
    // Public because the lambdas in the case table receive the fixture by reference, and code in a
    // class derived from it, as each TEST_F body is, cannot reach protected members through a
    // reference to the base.
    bool Runs(uint32_t timer) { return HasTimer(timer); }
};

TEST_F(MainWindowProcTest, RoutesEachMessageToItsHandler)
{
    // One message with the exact calls expected from it. The function shows covers effects that
    // leave no call, and is null where the calls say enough.
    struct Case {
        const char* name;
        uint32_t message;
        WParam wParam;
        LParam lParam;
        std::vector<std::string> calls;
        std::function<bool(MainWindowProcTest&)> shows;
    } cases[] = {
        { "focus: the first paint again", WM_SETFOCUS, 0, 0, {},
            [](MainWindowProcTest& t) { return t.Runs(TimerFirstPaint); } },
        { "focus lost: the timers stop", WM_KILLFOCUS, 0, 0, {},
            [](MainWindowProcTest& t) { return !t.Runs(TimerUiTick) && !t.Runs(TimerClock); } },
        { "a key", WM_KEYDOWN, 0x27, 1, { nextTrack }, nullptr },
        { "a key let go", WM_KEYUP, 0x27, 1, {}, nullptr },
        { "a command", WM_COMMAND, CommandPlayPause, 40, { "paused" }, nullptr },
        { "a timer", WM_TIMER, TimerUiTick, 0, {}, [](MainWindowProcTest&) { return touchState.velY < 360; } },
        { "a status message", MessageSignalStrength, 0xFF, 0, {},
            [](MainWindowProcTest&) { return statusValues.signalBars == 15; } },
        { "the next-track message", MessageNextTrack, 0, 0, { nextTrack }, nullptr },
        { "the pen", WM_LBUTTONDOWN, 1, MakePointLParam(120, 200), {},
            [](MainWindowProcTest&) { return touchState.dragging && touchState.downX == 120; } },
        { "a paint", WM_PAINT, 0, 0, {}, nullptr },
    };
    EnableMainWindow(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUpPlayList();
        // Periodic timers must be running for the focus-lost case to prove that they stop, and the
        // first-paint timer must be absent for the focus case to prove that it starts.
        StartPeriodicTimers();
        KillTimer(MainWindowId, TimerFirstPaint);
        // A tick has to bring this below 360, so it starts at exactly that value; the signal bars
        // likewise start at 0 so that 15 can only come from the message.
        touchState.velY = 360;
        statusValues.signalBars = 0;
        TakeCalls();
        EXPECT_EQ(SendMessage(MainWindowId, c.message, c.wParam, c.lParam), 0);
        EXPECT_EQ(TakeCalls(), c.calls);
        if (c.shows) {
            EXPECT_TRUE(c.shows(*this));
        }
        // The pen case leaves a drag and the command case leaves playback paused; neither may
        // reach the next case.
        touchState = TouchState();
        playback.paused = false;
    }
    EXPECT_EQ(mainWindow, uint32_t(MainWindowId));
}

TEST_F(MainWindowProcTest, OtherProgramsReachOnlyCommandsStatusCloseAndRaise)
{
    EnableMainWindow(true);
    // The player's own machinery stays out of reach.
    for (uint32_t message : { WM_CREATE, WM_TIMER, WM_KEYDOWN, WM_LBUTTONDOWN, WM_SETFOCUS, WM_DESTROY }) {
        SCOPED_TRACE(message);
        // The values are ones that would have an effect in the main procedure: 0x27 is the right
        // arrow, which would skip a track, and the timer message names the quit timer.
        OtherProgramsWindowProc(OtherProgramsWindowId, message, message == WM_TIMER ? WParam(TimerQuit) : WParam(0x27), 0);
        EXPECT_TRUE(NoCalls());
        EXPECT_FALSE(HasTimer(TimerFirstPaint));
    }
    OtherProgramsWindowProc(OtherProgramsWindowId, WM_COMMAND, CommandPlayPause, 0);
    EXPECT_EQ(TakeCalls(), std::vector<std::string> { "paused" });
    OtherProgramsWindowProc(OtherProgramsWindowId, MessageSignalStrength, 0xFF, 0);
    EXPECT_EQ(statusValues.signalBars, 15);
    OtherProgramsWindowProc(OtherProgramsWindowId, MessageNextTrack, 0, 0);
    EXPECT_EQ(TakeCalls(), std::vector<std::string> { nextTrack });
    OtherProgramsWindowProc(OtherProgramsWindowId, WM_CLOSE, 0, 0);
    EXPECT_TRUE(ShutDownRan());
}

TEST_F(MainWindowProcTest, ADisabledWindowTakesNoInput)
{
    EnableMainWindow(false);
    Send(WM_KEYDOWN, 0x27);
    Send(WM_LBUTTONDOWN, 1, MakePointLParam(10, 20));
    EXPECT_TRUE(NoCalls());
    // Still the reset value; a handled pen press at 10, 20 would have left 10 here.
    EXPECT_EQ(touchState.downX, 0);
    Send(WM_COMMAND, CommandRemotePlayPause); // commands are posted by programs, not input
    EXPECT_EQ(TakeCalls(), std::vector<std::string> { "paused" });
}

TEST_F(MainWindowProcTest, CloseShutsDownOnceAndQuits)
{
    Send(WM_CLOSE);
    Send(WM_DESTROY);
    // Both messages lead to the shut-down, so the count shows that the second one finds it already
    // done.
    EXPECT_EQ(log.Count("engine stop"), 1);
    bool quit = false;
    Message message;
    // The whole queue is emptied, since the quit message need not be the first one in it.
    while (loop.PeekMessage(message))
        quit = quit || message.message == WM_QUIT;
    EXPECT_TRUE(quit);
}

TEST_F(MainWindowProcTest, FocusFollowsRaiseAndMinimise)
{
    auto display = std::make_unique<MemoryDisplay>(240, 320, MainWindowId);
    MemoryDisplay* memory = display.get();
    // The screen holds a plain pointer, so ownership is let go here, and the test must delete the
    // display and clear the pointer itself at the end. The second pointer only gives access to the
    // MemoryDisplay fields.
    screen.display = display.release();
    // Starts in the background, because the focus message is sent only when the window actually
    // comes to the front.
    SetMainWindowForeground(false);

    // A second start's raise request brings the window forward; the focus
    // comes with the call, as on the phone.
    Send(KIV_RAISE);
    EXPECT_TRUE(memory->shown);
    EXPECT_TRUE(IsMainWindowForeground());
    EXPECT_TRUE(HasTimer(TimerFirstPaint)) << "the focus handler ran";
    // Removed so that a repeated focus message would show itself by starting the timer again.
    KillTimer(MainWindowId, TimerFirstPaint);
    SetForegroundMainWindow(); // already in front: no second WM_SETFOCUS
    EXPECT_FALSE(HasTimer(TimerFirstPaint));
    // Gives the focus-lost handler a running timer to stop.
    StartPeriodicTimers();
    ShowMainWindow(SW_MINIMIZE);
    EXPECT_FALSE(IsMainWindowForeground());
    EXPECT_FALSE(HasTimer(TimerUiTick)) << "the focus-lost handler ran";

    delete screen.display;
    screen.display = nullptr;
}

} // namespace
} // namespace kiv
