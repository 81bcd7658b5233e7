/*
 * Turns SDL's key, touch, mouse and window events into the program's own window messages. Events
 * are taken one at a time, and what must outlast one (whether the pen is down, which finger it is,
 * where it was last) lives in the caller's PenState. Finger fractions first become pixels of the
 * presented picture; from there fingers and mouse share one path, back through the frame's turn
 * and on into pen units.
 */
#include "platform/display/linux/SdlInput.h"

#include "platform/display/PenCoordinates.h"

#include <algorithm>

namespace kiv {
namespace {

constexpr WParam MK_LBUTTON = 0x0001;

LParam PenLParam(int32_t x, int32_t y, int32_t width, int32_t height, const FrameTurn& turn)
{
    // Outside the picture (the bars of a scaled window) counts as its edge.
    if (turn.width > 0) {
        turn.PresentedToDisplay(x, y);
    } else {
        // With no turn set the point is already in display pixels: at a width of 240, -5 becomes 0
        // and 300 becomes 239. Width and height must be at least 1, since std::clamp needs ordered
        // bounds.
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
    }
    PenPoint pen = PhysicalToPen(x, y, width, height);
    return MakePointLParam(pen.x, pen.y);
}

// Finger points are fractions of the picture (the renderer maps them into
// its logical size, as it does the mouse).
LParam FingerLParam(float x, float y, int32_t width, int32_t height, const FrameTurn& turn)
{
    // The fractions are of the picture as presented, so its size counts, not the display's. At 240
    // wide 0.5 gives 120, while 1.0 gives 240, one past the last pixel, and relies on PenLParam to
    // bring it back to the edge.
    const int32_t shownWidth = turn.width > 0 ? turn.PresentedWidth() : width;
    const int32_t shownHeight = turn.width > 0 ? turn.PresentedHeight() : height;
    return PenLParam(int32_t(x * float(shownWidth)), int32_t(y * float(shownHeight)), width, height, turn);
}

} // namespace

// Single keys are matched first, then three runs in which SDL's codes are consecutive, so an
// offset is enough: SDLK_F5 gives 0x70 + 4 = 0x74. F6 and F7 come out the same as the volume keys.
uint32_t VirtualKeyFor(SDL_Keycode key)
{
    switch (key) {
    case SDLK_LEFT:
        return 0x25;
    case SDLK_UP:
        return 0x26;
    case SDLK_RIGHT:
        return 0x27;
    case SDLK_DOWN:
        return 0x28;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 0x0D;
    case SDLK_VOLUMEUP:
        return 0x75; // VK_F6
    case SDLK_VOLUMEDOWN:
        return 0x76; // VK_F7
    default:
        break;
    }
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return 0x70 + uint32_t(key - SDLK_F1);
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + uint32_t(key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + uint32_t(key - SDLK_0);
    return 0;
}

// Gives the messages in the order they are to be posted, and none for an event that means nothing
// here. Repeated focus messages are not filtered out; the caller has to do that.
std::vector<Message> TranslateSdlEvent(
    const SDL_Event& event, uint32_t window, int32_t width, int32_t height, PenState& pen)
{
    std::vector<Message> out;
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        bool down = event.type == SDL_KEYDOWN;
        SDL_Keycode key = event.key.keysym.sym;
        WParam command = key == SDLK_AUDIOPLAY ? 101 : key == SDLK_AUDIONEXT ? 102 : key == SDLK_AUDIOPREV ? 103 : 0;
        if (command) {
            // A held key repeats its key-down, and play/pause would flip with each repeat, so only
            // the first press counts.
            if (down && !event.key.repeat)
                out.push_back({ window, WM_COMMAND, command, 0 });
        } else if (uint32_t vk = VirtualKeyFor(key)) {
            // Repeats of ordinary keys do pass, and the last value is 1 for press, repeat and
            // release alike, so a receiver cannot tell a repeat by it.
            out.push_back({ window, down ? WM_KEYDOWN : WM_KEYUP, vk, 1 });
        }
        break;
    }
    case SDL_FINGERDOWN:
        // A finger becomes the pen only while the pen is up. A second one is dropped here, and its
        // moves and release then fail the id comparison below.
        if (!pen.fingerDown && !pen.down) {
            pen.fingerDown = true;
            pen.fingerId = int64_t(event.tfinger.fingerId);
            pen.down = true;
            pen.last = FingerLParam(event.tfinger.x, event.tfinger.y, width, height, pen.turn);
            out.push_back({ window, WM_LBUTTONDOWN, MK_LBUTTON, pen.last });
        }
        break;
    case SDL_FINGERMOTION:
        if (pen.fingerDown && int64_t(event.tfinger.fingerId) == pen.fingerId) {
            LParam point = FingerLParam(event.tfinger.x, event.tfinger.y, width, height, pen.turn);
            // Finger moves that come to the same pen position as the last one are dropped; mouse
            // moves are passed on without this comparison.
            if (point != pen.last) {
                pen.last = point;
                out.push_back({ window, WM_MOUSEMOVE, MK_LBUTTON, pen.last });
            }
        }
        break;
    case SDL_FINGERUP:
        if (pen.fingerDown && int64_t(event.tfinger.fingerId) == pen.fingerId) {
            pen.fingerDown = false;
            pen.down = false;
            pen.last = FingerLParam(event.tfinger.x, event.tfinger.y, width, height, pen.turn);
            out.push_back({ window, WM_LBUTTONUP, 0, pen.last });
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        // The mouse that SDL makes of a finger would press the pen twice.
        if (event.button.which == SDL_TOUCH_MOUSEID)
            break;
        if (event.button.button == SDL_BUTTON_LEFT) {
            pen.down = true;
            pen.last = PenLParam(event.button.x, event.button.y, width, height, pen.turn);
            // Of the mouse's messages only the press carries PenFromMouse; its moves and its
            // release do not.
            out.push_back({ window, WM_LBUTTONDOWN, MK_LBUTTON | PenFromMouse, pen.last });
        }
        break;
    case SDL_MOUSEMOTION:
        // SDL reports motion with no button held as well, which would otherwise look like a drag.
        if (pen.down && !pen.fingerDown && event.motion.which != SDL_TOUCH_MOUSEID) {
            pen.last = PenLParam(event.motion.x, event.motion.y, width, height, pen.turn);
            out.push_back({ window, WM_MOUSEMOVE, MK_LBUTTON, pen.last });
        }
        break;
    case SDL_MOUSEBUTTONUP:
        // If losing the focus has already let the pen go, pen.down is false and the real release
        // sends no second WM_LBUTTONUP.
        if (event.button.button == SDL_BUTTON_LEFT && pen.down && !pen.fingerDown
            && event.button.which != SDL_TOUCH_MOUSEID) {
            pen.down = false;
            pen.last = PenLParam(event.button.x, event.button.y, width, height, pen.turn);
            out.push_back({ window, WM_LBUTTONUP, 0, pen.last });
        }
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.push_back({ window, WM_SETFOCUS, 0, 0 });
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A pen held down as the window loses the focus is let go.
            if (pen.down) {
                // A window event has no position, so the release uses the last one known. It is
                // queued ahead of WM_KILLFOCUS, so the window sees the pen go up first.
                pen.down = false;
                pen.fingerDown = false;
                out.push_back({ window, WM_LBUTTONUP, 0, pen.last });
            }
            out.push_back({ window, WM_KILLFOCUS, 0, 0 });
            break;
        case SDL_WINDOWEVENT_CLOSE:
            out.push_back({ window, WM_CLOSE, 0, 0 });
            break;
        }
        break;
    }
    return out;
}

} // namespace kiv
