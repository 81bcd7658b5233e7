#pragma once

#include "platform/Text.h"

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
    WideString artPath;  // the picture shown for it, if it is a file
};

struct ShellHooks {
    // Play order.
    std::function<void()> NextTrack = [] {};
    std::function<void()> PreviousTrack = [] {};
    std::function<void()> ShuffleTrack = [] {};
    std::function<void()> NextAlbum = [] {};
    std::function<void()> PreviousAlbum = [] {};
    std::function<void()> ResumeLastTrack = [] {};
    std::function<NowPlayingInfo()> NowPlaying = [] { return NowPlayingInfo(); };

    // Library scan.
    std::function<int()> ScanLibrary = [] { return 0; };
    std::function<void()> ShowScanAsList = [] {};
    // The scan root and the folder browser's start (its parent).
    std::function<void(const WideString&, const WideString&)> SetLibraryFolders =
        [](const WideString&, const WideString&) {};
    std::function<WideString()> LibraryStartFolder = [] { return WideString(); };

    // Language.
    std::function<void()> LoadLanguage = [] {};

    // Display, skin and layout.
    std::function<void()> SetUpDisplaySize = [] {};  // size and rotation state
    std::function<void()> SetUpSizeClass = [] {};    // the class metrics
    std::function<bool()> InitScreen = [] { return true; };
    std::function<void()> CloseScreen = [] {};
    std::function<void(int)> FadeOut = [](int) {};
    std::function<void()> SuspendScreen = [] {};
    std::function<void()> ResumeScreen = [] {};
    std::function<bool()> IsDoubleResolution = [] { return false; };
    std::function<void()> LoadSkin = [] {};
    std::function<void()> ComputeLayout = [] {};
    std::function<int()> DisplayRotation = [] { return 0; };
    std::function<int()> DrawRotation = [] { return 0; };
    std::function<int()> ScreenWidth = [] { return 0; };
    std::function<int()> ScreenHeight = [] { return 0; };

    // The main window.
    std::function<void(bool)> SetFullScreen = [](bool) {};
    std::function<void()> ShowWindow = [] {};
    std::function<void()> MinimiseWindow = [] {};
    std::function<bool()> IsForegroundWindow = [] { return true; };
    std::function<void(const char* caption, const std::string& text)> ShowErrorBox =
        [](const char*, const std::string&) {};

    // Screens.
    std::function<void()> FirstPaint = [] {};
    std::function<void()> UiTick = [] {};  // redraw, then kinetic scrolling
    std::function<void(int32_t)> UpdateTimeTexts = [](int32_t) {};
    std::function<void(int)> PreloadAlbumArt = [](int) {};  // 0: neighbours, 1: two away

    std::function<void()> ShowWaitCursor = [] {};
};

extern ShellHooks shellHooks;

}  // namespace kiv
