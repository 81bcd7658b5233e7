/*
 * Stores the shell's handlers in the route table that GetMainWindowRoutes returns by reference;
 * nothing is started here, and a second call stores the same handlers again.
 */
#include "app/ShellRoutes.h"

#include "app/Commands.h"
#include "app/Focus.h"
#include "app/Keys.h"
#include "app/MainWindow.h"
#include "app/PrivateMessages.h"
#include "app/ShutDown.h"
#include "app/StartUp.h"
#include "app/Timers.h"
#include "ui/Touch.h"

namespace kiv {

void InstallShellRoutes()
{
    MainWindowRoutes& routes = GetMainWindowRoutes();
    // A failed start-up comes back through no return value: OnCreate posts a quit with status 1.
    routes.create = OnCreate;
    routes.setFocus = OnSetFocus;
    routes.killFocus = OnKillFocus;
    routes.shutDown = ShutDown;
    // Any message on this route other than WM_KEYDOWN counts as a release.
    routes.key = [](uint32_t message, WParam wParam, LParam) {
        if (message == WM_KEYDOWN)
            OnKeyDown(uint32_t(wParam));
        else
            OnKeyUp(uint32_t(wParam));
    };
    routes.command = OnCommand;
    routes.timer = [](WParam id) { OnTimer(uint32_t(id)); };
    routes.privateMessage = OnPrivateMessage;
    routes.pen = [](uint32_t message, WParam wParam, LParam lParam) {
        OnPenMessage(message, uintptr_t(wParam), intptr_t(lParam));
    };
}

} // namespace kiv
