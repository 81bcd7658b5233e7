#include "app/RemoteControl.h"

#include "app/Commands.h"
#include "base/Log.h"
#include "platform/classes/WindowClasses.h"
#include "platform/clock/Clock.h"

#include <cstdlib>
#include <memory>

namespace kiv {
namespace {

constexpr const char* remoteClassName = "BROADCOM_BT_WMP_PLUGIN";

std::unique_ptr<ClassListener> remoteListener;

void DestroyRemoteControlWindow()
{
    SendMessage(RemoteWindowId, WM_DESTROY, 0, 0);
    remoteListener.reset();
    UnregisterWindowProc(RemoteWindowId);
}

} // namespace

bool CreateRemoteControlWindow()
{
    WindowClasses& classes = GetWindowClasses();
    if (classes.FindWindow(remoteClassName)) {
        classes.PostToClass(remoteClassName, WM_CLOSE, 0, 0);
        GetClock().Sleep(100);
    }
    // The window lives to the end of the process, but its endpoint must go
    // before the message loop it was added to; an exit handler registered
    // now, after the loop was made, runs before the loop is destroyed.
    static bool exitHandlerSet = false;
    if (!exitHandlerSet) {
        exitHandlerSet = true;
        std::atexit([] { remoteListener.reset(); });
    }
    RegisterWindowProc(RemoteWindowId, RemoteControlProc);
    remoteListener = classes.Listen(remoteClassName, RemoteWindowId);
    if (!remoteListener) {
        UnregisterWindowProc(RemoteWindowId);
        return false;
    }
    return true;
}

bool HasRemoteControlWindow()
{
    return remoteListener != nullptr;
}

void ForgetRemoteControlWindow()
{
    remoteListener.reset();
    UnregisterWindowProc(RemoteWindowId);
}

LResult RemoteControlProc(uint32_t window, uint32_t message, WParam wParam, LParam lParam)
{
    switch (message) {
    case remoteButtonMessage:
        switch (wParam) {
        case RemotePlay:
        case RemotePause:
            PostMessage(MainWindowId, WM_COMMAND, CommandRemotePlayPause, 0);
            break;
        case RemoteNextButton:
            PostMessage(MainWindowId, WM_COMMAND, CommandRemoteNext, 0);
            break;
        case RemotePreviousButton:
            PostMessage(MainWindowId, WM_COMMAND, CommandRemotePrevious, 0);
            break;
        default:
            break;
        }
        return 1;
    case WM_CLOSE:
        DestroyRemoteControlWindow();
        return 1;
    case WM_DESTROY:
        // Another program closed the window: end the way every other close
        // does, through the main window's shut-down, so the last track is
        // stored and the library files get their names back.
        LogMessage("remote-control window closed");
        PostMessage(MainWindowId, WM_CLOSE, 0, 0);
        return 1;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

} // namespace kiv
