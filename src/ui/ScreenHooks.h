#pragma once

#include "app/MainWindow.h"

#include <functional>

// What the screens call in parts that are wired at start-up: the main window,
// the shell's timers and the album browser. The window entry defaults to the
// main window's own calls, the others to doing nothing.
namespace kiv {

struct ScreenHooks {
    // Enables the main window, shows it and brings it to the foreground.
    std::function<void()> ShowMainWindow = [] {
        kiv::EnableMainWindow(true);
        kiv::ShowMainWindow(SW_SHOW);
        kiv::SetForegroundMainWindow();
    };
    std::function<void()> StartPeriodicTimers = [] {};
    // The album browser's body, drawn between the clear and the status bar.
    std::function<void()> DrawAlbumBrowser = [] {};
};

extern ScreenHooks screenHooks;

} // namespace kiv
