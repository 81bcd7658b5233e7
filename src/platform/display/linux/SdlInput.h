#pragma once

#include "platform/display/FrameTurn.h"

#include "platform/window/Messages.h"

#include <SDL_events.h>

#include <vector>

namespace kiv {

// What an SDL event means to the program's window: key codes of the phone
// (arrows, Return, F1-F12, letters, digits; the volume keys as F6/F7), the
// media keys as the remote-control commands (WM_COMMAND 101 play/pause,
// 102 next, 103 previous), the left button or a finger as the pen in pen
// units (moves only while it is down), focus and closing of the window.
// `pen` carries the pen's state between calls.
struct PenState {
    bool down = false;
    LParam last = 0; // where it was last, for a release the window did not see
    // The finger that is the pen while it touches; other fingers are not seen.
    bool fingerDown = false;
    int64_t fingerId = 0;
    // How the presented picture is turned: event points are in the turned
    // picture and go back through it (FrameTurn.h). None while width is 0.
    FrameTurn turn;
};

std::vector<Message> TranslateSdlEvent(
    const SDL_Event& event, uint32_t window, int32_t displayWidth, int32_t displayHeight, PenState& pen);

// The phone's key code for an SDL key, 0 for none.
uint32_t VirtualKeyFor(SDL_Keycode key);

} // namespace kiv
