#pragma once

#include <functional>

// What the screens call in parts that are wired at start-up: the shell's
// timers and the album browser. Each entry defaults to doing
// nothing.
namespace kiv {

struct ScreenHooks {
    std::function<void()> StartPeriodicTimers = [] {};
    // The album browser's body, drawn between the clear and the status bar.
    std::function<void()> DrawAlbumBrowser = [] {};
};

extern ScreenHooks screenHooks;

} // namespace kiv
