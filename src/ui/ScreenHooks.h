#pragma once

#include <functional>

// What the screens call in parts that are wired at start-up: the shell's
// window and timers and the album browser. Each entry defaults to doing
// nothing.
namespace kiv {

struct ScreenHooks {
    // Enables the main window, shows it and brings it to the foreground.
    std::function<void()> ShowMainWindow = [] {};
    std::function<void()> StartPeriodicTimers = [] {};
    // The album browser's body, drawn between the clear and the status bar.
    std::function<void()> DrawAlbumBrowser = [] {};
};

extern ScreenHooks screenHooks;

} // namespace kiv
