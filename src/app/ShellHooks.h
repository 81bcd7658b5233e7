#pragma once

#include "base/Text.h"

#include <cstdint>
#include <functional>
#include <string>

// What the shell calls in the other subsystems, for as long as those are not
// part of the program yet. Every entry defaults to a harmless no-op (or a
// neutral answer), so the shell runs, and is tested, on its own; start-up
// code and tests fill in what they need. Calls that already exist in the
// program are made directly and have no entry here.
namespace kiv {

// What the now-playing screen shows of the current track.
struct NowPlayingInfo {
    WideString path;
    WideString title, artist, album;
    WideString artPath; // the picture shown for it, if it is a file
};

struct ShellHooks {
    // The now-playing screen's texts and art for the current track.
    std::function<NowPlayingInfo()> NowPlaying = [] { return NowPlayingInfo(); };

    // The wait cursor over the window while start-up runs.
    std::function<void()> ShowWaitCursor = [] {};
    // The display layer's message box in a window (SDL), beside the text
    // the log and stderr get.
    std::function<void(const char* caption, const std::string& text)> ShowErrorBox
        = [](const char*, const std::string&) {};

    // Screens: the inertial step of a flung list, after each redraw.
    std::function<void()> KineticStep = [] {};
    std::function<void(int)> PreloadAlbumArt = [](int) {}; // 0: neighbours, 1: two away
};

extern ShellHooks shellHooks;

} // namespace kiv
