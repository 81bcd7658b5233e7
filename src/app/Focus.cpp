#include "app/Focus.h"

#include "app/MainWindow.h"
#include "app/PhoneServices.h"
#include "app/ProgramOptions.h"
#include "app/Timers.h"
#include "base/Log.h"
#include "device/Status.h"
#include "platform/window/MessageLoop.h"
#include "render/Screen.h"
#include "settings/Settings.h"
#include "ui/UiState.h"

namespace kiv {
namespace {

// Full screen is the window's full-screen state, and only when the user
// asked for it: a desktop window must not grab the whole screen.
void TakeFullScreen(bool take)
{
    if (GetProgramOptions().fullScreen)
        SetMainWindowFullScreen(take);
}

} // namespace

void OnSetFocus()
{
    bool firstShowPending = uiState.firstShowPending;
    LogDebug("WM_SETFOCUS %d", firstShowPending ? 1 : 0);
    TakeFullScreen(true);
    FollowRotation(true);
    // Before the first paint the start-up sequence shows the window itself.
    if (firstShowPending)
        return;
    ResumeScreen(screen);
    ShowMainWindow(SW_SHOW);
    SetForegroundMainWindow();
    UpdateClock();
    SetTimer(MainWindowId, TimerFirstPaint, firstPaintDelay);
}

void OnKillFocus()
{
    LogDebug("WM_KILLFOCUS");
    TakeFullScreen(false);
    FollowRotation(false);
    SuspendScreen(screen);
    StopPeriodicTimers();
    ShowMainWindow(SW_MINIMIZE);
}

} // namespace kiv
