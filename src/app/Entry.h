#pragma once

#include <string>

namespace kiv {

class MemoryDisplay;

// The process from its entry to the end of its message loop.
int RunKiv(int argc, const char* const* argv);

// The exit code of a failed window class or window creation (E_FAIL).
constexpr int ExitWindowFailed = int(0x80004005u);

// Single instance: when a window of class "KIV" answers, asks it to come
// forward and returns true (this process then ends with 0).
bool RaiseRunningInstance();

// The display of a --headless run once the Screen has opened it, else null.
MemoryDisplay* GetHeadlessDisplay();

// The window's size as created: the display mode's, turned with a quarter
// rotation (1 or 4).
struct WindowSize {
    int width;
    int height;
};
WindowSize MainWindowSize(int modeWidth, int modeHeight, int rotation);

} // namespace kiv
