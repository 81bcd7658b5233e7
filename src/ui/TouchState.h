#pragma once

#include "ui/UiState.h"

#include <cstdint>

// What the pen handling keeps between pen events and UI ticks: the drag, its
// accumulated motion and measured speeds, the presses the screens do not
// draw, and the four scrollable lists' limits. Main window's thread only.
namespace kiv {

enum ScrollList : int { TrackListScreen = 0, FolderPageList, NowPlayingList, BackList, kScrollListCount };

// One scrollable list's limits in layout units: its lowest offset (0 makes
// it immovable) and the hard bounds its offset may travel within.
struct ScrollLimits {
    int32_t lowest = 0;
    int32_t minOffset = 0;
    int32_t maxOffset = 0;
    bool springing = false;

    bool operator==(const ScrollLimits&) const = default;
};

struct TouchState {
    bool dragging = false;
    int32_t downX = 0, downY = 0;
    uint32_t downTime = 0;
    bool downByMouse = false; // a mouse click opens a row at once
    int32_t lastX = 0, lastY = 0;
    uint32_t lastMoveTime = 0;
    uint32_t lastMoveInterval = 0;
    double velX = 0, velY = 0;
    int32_t timeX = 0, timeY = 0;
    double speedX = 0, speedY = 0, prevSpeedX = 0, prevSpeedY = 0;

    bool repeatPressed = false;
    bool shufflePressed = false;
    bool backPressed = false;
    bool flipPressed = false;
    bool volumeDragging = false;
    int32_t seekLastFill = 0;
    bool backRowHeld = false;
    PixelRect backRowRect;

    ScrollLimits lists[kScrollListCount];

    // Whole, so that the UI tick sees any field that changed (ShownState).
    bool operator==(const TouchState&) const = default;
};

extern TouchState touchState;

// Zeroes the drag's accumulated motion (velX, velY, timeX, timeY): every
// change of album or screen does it.
void ZeroDragMotion();

} // namespace kiv
