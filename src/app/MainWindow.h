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

// The WM_WININICHANGE wParam of a display rotation change.
constexpr WParam SettingChangeRotation = 0x3002;

// The main window procedure: every message to its handler in the shell
// (pen input to the touch handling of the screens).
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
