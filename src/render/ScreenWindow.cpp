/*
 * Carries window requests to the back end held in screen.display and keeps three flags of its own:
 * focus, enabled and wait cursor. Without a display, show, raise and full-screen requests are
 * dropped, while the flags are recorded either way.
 */
#include "render/ScreenWindow.h"

#include "platform/display/Display.h"
#include "render/Screen.h"

#include <atomic>

namespace kiv {
namespace {

// Read by the device watcher's thread as well.
std::atomic<bool> focused { false };
bool enabled = false;
bool waitCursor = false;

} // namespace

void ShowMainWindow(int command)
{
    if (!screen.display)
        return;
    switch (command) {
    case SW_HIDE:
        screen.display->Show(false);
        break;
    case SW_MINIMIZE:
        screen.display->Minimize();
        break;
    case SW_RESTORE:
        screen.display->Raise();
        break;
    // SW_SHOW lands here, and so does a command that has no case of its own.
    default:
        screen.display->Show(true);
        break;
    }
}

void EnableMainWindow(bool enable)
{
    // Only the flag changes; the display is not told.
    enabled = enable;
}

bool IsMainWindowEnabled()
{
    return enabled;
}

void SetForegroundMainWindow()
{
    if (screen.display)
        screen.display->Raise();
}

bool IsMainWindowForeground()
{
    return focused.load();
}

void SetMainWindowForeground(bool foreground)
{
    focused.store(foreground);
}

void SetMainWindowFullScreen(bool fullScreen)
{
    if (screen.display)
        screen.display->SetFullScreen(fullScreen);
}

void ShowWaitCursor(bool waiting)
{
    // Recorded before the display test, so WaitCursorShown answers even with no display open.
    waitCursor = waiting;
    if (screen.display)
        screen.display->SetWaitCursor(waiting);
}

bool WaitCursorShown()
{
    return waitCursor;
}

void RevealMainWindow()
{
    EnableMainWindow(true);
    ShowMainWindow(SW_SHOW);
    SetForegroundMainWindow();
}

void ResetScreenWindow()
{
    focused.store(false);
    enabled = false;
    waitCursor = false;
}

} // namespace kiv
