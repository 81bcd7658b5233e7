#pragma once

#include "base/Text.h"
#include "platform/window/MessageLoop.h"
#include "render/ScreenWindow.h"

#include <cstdint>

namespace kiv {

// The main window, class and title "KIV". `mainWindow` is set on WM_CREATE
// before anything else runs; everything that posts to the window, starts
// its timers or draws on its screen reads it.
extern uint32_t mainWindow;
// The size the window was created with: the display mode's, swapped when
// the display reports a quarter rotation. The picture itself always has the
// display back end's physical size.
extern int32_t mainWindowWidth;
extern int32_t mainWindowHeight;

// Where the main window procedure sends what it does not do itself. Each
// owner fills in its entries at start-up; an empty entry does nothing (and
// a message it would have taken goes to DefWindowProc where noted).
struct MainWindowRoutes {
    // WM_CREATE, after mainWindow is stored: the create handler (start-up).
    void (*create)() = nullptr;
    // WM_SETFOCUS and WM_KILLFOCUS.
    void (*setFocus)() = nullptr;
    void (*killFocus)() = nullptr;
    // WM_CLOSE and WM_DESTROY, before the quit message is posted.
    void (*shutDown)() = nullptr;
    // WM_KEYDOWN and WM_KEYUP (message tells which), WM_COMMAND, WM_TIMER.
    void (*key)(uint32_t message, WParam wParam, LParam lParam) = nullptr;
    void (*command)(WParam wParam, LParam lParam) = nullptr;
    void (*timer)(WParam id) = nullptr;
    // The private messages (WM_USER and above). False: not one of ours,
    // and DefWindowProc answers.
    bool (*privateMessage)(uint32_t message, WParam wParam, LParam lParam) = nullptr;
    // WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP.
    void (*pen)(uint32_t message, WParam wParam, LParam lParam) = nullptr;
};
MainWindowRoutes& GetMainWindowRoutes();

// The main window procedure.
LResult MainWindowProc(uint32_t window, uint32_t message, WParam wParam, LParam lParam);
// What other programs may post to the window of class "KIV": commands, the
// status messages, close and raise. Anything else (a WM_CREATE, a timer, a
// key) would drive the player's own machinery from outside.
bool AcceptFromOtherPrograms(uint32_t message);
LResult OtherProgramsWindowProc(uint32_t window, uint32_t message, WParam wParam, LParam lParam);

// A message box with an OK button; on Linux the text goes to stderr.
void ShowMessageBox(WideView caption, WideView text);

// Forgets the window state between runs (tests).
void ResetMainWindow();

} // namespace kiv
