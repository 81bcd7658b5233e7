#include "app/MainWindow.h"
#include "app/Commands.h"
#include "app/Focus.h"
#include "app/Keys.h"
#include "app/PrivateMessages.h"
#include "app/ShutDown.h"
#include "app/StartUp.h"
#include "app/Timers.h"

#include "base/Log.h"
#include "platform/classes/WindowClasses.h"
#include "platform/display/Display.h"
#include "render/Layout.h"
#include "render/Screen.h"
#include "settings/Settings.h"
#include "ui/ScreenChanged.h"
#include "ui/Touch.h"

#include <cstdio>

namespace kiv {

uint32_t mainWindow = 0;
int32_t mainWindowWidth = 0;
int32_t mainWindowHeight = 0;

namespace {

bool shutDownDone = false;

// The timers whose work the UI tick's own comparison sees (ShownState): the
// tick itself, the clock and the position ticks, which change only texts
// and values it compares, and the keep-awake signal, which draws nothing.
// Two of them come every second while music plays, a compose for each would
// be a compose more than the changed time text needs.
bool TickComparesFor(uint32_t timer)
{
    return timer == TimerUiTick || timer == TimerClock || timer == TimerPosition || timer == TimerKeepAwake;
}

// Whatever any other message does may change what the screen shows, so the
// next UI tick composes it. The messages of the program's other windows
// (telephony, the phone services, the remote control) come here first as
// WM_FORWARDMSG.
bool MayChangeScreen(uint32_t message, WParam wParam, LParam lParam)
{
    if (message == WM_FORWARDMSG && lParam != 0) {
        const Message& forwarded = *reinterpret_cast<const Message*>(lParam);
        return forwarded.window != MainWindowId || forwarded.message != WM_TIMER
            || !TickComparesFor(uint32_t(forwarded.wParam));
    }
    return message != WM_TIMER || !TickComparesFor(uint32_t(wParam));
}

} // namespace

LResult MainWindowProc(uint32_t window, uint32_t message, WParam wParam, LParam lParam)
{
    if (MayChangeScreen(message, wParam, lParam))
        MarkScreenChanged();
    switch (message) {
    case WM_CREATE:
        mainWindow = window;
        OnCreate();
        return 0;
    case WM_SETFOCUS:
        SetMainWindowForeground(true);
        OnSetFocus();
        return 0;
    case WM_KILLFOCUS:
        SetMainWindowForeground(false);
        OnKillFocus();
        return 0;
    case WM_PAINT:
        return 0; // all drawing comes from the timers; nothing to validate here
    case WM_WININICHANGE:
        // Only the rotation is read here; nothing is redrawn or laid out
        // again until the screens next turn.
        if (wParam == SettingChangeRotation) {
            LogDebug("WM_KILLFOCUS: Angle=%d", int(layoutMetrics.drawRotation));
            layoutMetrics.displayRotation = QueryDisplayRotation();
        }
        return 0;
    case WM_CLOSE:
    case WM_DESTROY:
        // A close from the socket and one from a signal may both arrive;
        // the shut-down sequence tears things down and must run only once.
        if (!shutDownDone) {
            shutDownDone = true;
            ShutDown();
        }
        GetMessageLoop().PostQuit(0);
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (!IsMainWindowEnabled())
            break; // a disabled window gets no input
        if (message == WM_KEYDOWN)
            OnKeyDown(uint32_t(wParam));
        else
            OnKeyUp(uint32_t(wParam));
        return 0;
    case WM_COMMAND:
        OnCommand(wParam, lParam);
        return 0;
    case WM_TIMER:
        OnTimer(uint32_t(wParam));
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        if (!IsMainWindowEnabled())
            break;
        OnPenMessage(message, uintptr_t(wParam), intptr_t(lParam));
        return 0;
    case KIV_RAISE:
        // Another start of the player: the phone's SetForegroundWindow.
        SetForegroundMainWindow();
        return 0;
    default:
        break;
    }
    if (message >= WM_USER && OnPrivateMessage(message, wParam, lParam))
        return 0;
    return DefWindowProc(window, message, wParam, lParam);
}

bool AcceptFromOtherPrograms(uint32_t message)
{
    return message == WM_COMMAND || message == WM_CLOSE || message == KIV_RAISE || IsPrivateMessage(message);
}

LResult OtherProgramsWindowProc(uint32_t, uint32_t message, WParam wParam, LParam lParam)
{
    if (AcceptFromOtherPrograms(message))
        return MainWindowProc(MainWindowId, message, wParam, lParam);
    static int logged = 0;
    if (logged < 20) {
        ++logged;
        LogMessage("KIV: message 0x%X from another program dropped", message);
    }
    return 0;
}

void ShowMessageBox(WideView caption, WideView text)
{
    std::fprintf(stderr, "%s: %s\n", Utf8(caption).c_str(), Utf8(text).c_str());
}

void ResetMainWindow()
{
    mainWindow = 0;
    ResetScreenWindow();
    shutDownDone = false;
}

} // namespace kiv
