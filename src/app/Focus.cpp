#include "app/Focus.h"

#include "app/DebugLog.h"
#include "app/ShellHooks.h"
#include "app/Timers.h"
#include "device/Status.h"
#include "platform/window/MessageLoop.h"
#include "settings/Settings.h"
#include "ui/UiState.h"

namespace kiv {

void OnSetFocus()
{
    bool firstShowPending = uiState.firstShowPending;
    if (settings.debugOn)
        LogMessage("WM_SETFOCUS %d", firstShowPending ? 1 : 0);
    shellHooks.SetFullScreen(true);
    // Before the first paint the start-up sequence shows the window itself.
    if (firstShowPending)
        return;
    shellHooks.ResumeScreen();
    shellHooks.ShowWindow();
    UpdateClock();
    SetTimer(MainWindowId, TimerFirstPaint, firstPaintDelay);
}

void OnKillFocus()
{
    if (settings.debugOn)
        LogMessage("WM_KILLFOCUS");
    shellHooks.SetFullScreen(false);
    shellHooks.SuspendScreen();
    StopPeriodicTimers();
    shellHooks.MinimiseWindow();
}

}  // namespace kiv
