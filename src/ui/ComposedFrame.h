#pragma once

#include "base/SharedValue.h"
#include "ui/ShownState.h"

#include <cstdint>
#include <vector>

// What the UI tick knows of the frame it composed last, so that a tick on
// which nothing the screen shows has changed skips the compose and the
// present: a player that sits paused, or plays with only its time text
// moving, then costs next to nothing between changes.
//
// A tick composes when any of these holds:
// - something marked the screen changed since the last compose
//   (MarkScreenChanged: every message to the program's windows marks it,
//   but for the timers whose work the shown values show: the UI tick's own,
//   the clock's, the position's; art that arrives marks it too);
// - another frame was presented since (an animation, a fade, the wait
//   indication);
// - the shown values differ from those after the last compose;
// - the last compose moved something itself (a fade, the battery's pulse,
//   the version banner): its shown values after differ from those before;
// - a second has passed since the last compose, so that a change none of
//   the above saw is on screen a second later at the latest.
namespace kiv {

struct ComposedFrame {
    bool valid = false; // nothing composed yet
    ShownState shown; // after the compose
    SharedValue<uint32_t> marks { 0 }; // counted by MarkScreenChanged, from any thread
    uint32_t marksSeen = 0; // the marks before the compose
    uint32_t presentCount = 0; // after its present
    bool moving = false;
    uint32_t tick = 0;

    // The check of the headless driver's runs: every skipped tick composes
    // all the same and compares; a frame that differs is a fault.
    bool checking = false;
    std::vector<uint16_t> pixels; // the last composed frame, while checking
    int faults = 0;
};

extern ComposedFrame composedFrame;

// At most this long between two composes, skipped ticks or not.
constexpr uint32_t kLongestSkipMs = 1000;

// Called by the redraw after its compose and present, with the shown values
// and the marks read before the compose.
void NoteComposedFrame(const ShownState& before, uint32_t marksBefore);
// Whether the next tick must compose (the rules above).
bool ScreenChangedSinceComposed();

// The check: on a tick that skipped, composes anyway, compares with the last
// composed frame, and on a difference logs it, counts a fault and presents
// the new frame. Nothing unless checking.
void CheckSkippedFrame();
// Turns the check on or off (the headless driver's script runs turn it on).
void SetSkippedFrameCheck(bool on);
int SkippedFrameFaults();

} // namespace kiv
