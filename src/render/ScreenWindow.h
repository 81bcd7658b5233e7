#pragma once

// The main window as the window system sees it: shown, minimised, in front,
// enabled for input. These act on the Screen's display back end; before it
// is open they only remember. Every layer above may ask or change them; the
// main window procedure keeps the focus and enabled states current.
namespace kiv {

enum ShowCommand : int { SW_HIDE = 0, SW_SHOW = 5, SW_MINIMIZE = 6, SW_RESTORE = 9 };
void ShowMainWindow(int command);
// The window is made disabled: until it is enabled (the first paint does
// it), keys and the pen go to DefWindowProc instead of their handlers.
void EnableMainWindow(bool enable);
bool IsMainWindowEnabled();
// Brings the window to the front; it gets WM_SETFOCUS if it had not the focus.
void SetForegroundMainWindow();
// Whether the main window has the focus (between WM_SETFOCUS and WM_KILLFOCUS).
bool IsMainWindowForeground();
void SetMainWindowForeground(bool foreground); // the window procedure's record of it
// The wait cursor while start-up or a scan runs (false: the arrow). Asked
// before the display is open, it shows once it opens.
void ShowWaitCursor(bool waiting);
bool WaitCursorShown();
// Takes the whole screen (true) or gives the desktop's panels back.
void SetMainWindowFullScreen(bool fullScreen);
// Enables, shows and brings the window to the front: what the first paint does.
void RevealMainWindow();

// Forgets the window state between runs.
void ResetScreenWindow();

} // namespace kiv
