#pragma once

#include <cstdint>

// The pen: hit tests of every screen, presses of the drawn buttons, the two
// knobs, row taps, flicks and drags. Points are layout units of the drawing
// frame (PenToLayout converts what the window receives).
namespace kiv {

void PenDown(int32_t x, int32_t y);
void PenMove(int32_t x, int32_t y);
void PenUp(int32_t x, int32_t y);
// The action of the released press or tap on the current screen.
void TapAction(int32_t x, int32_t y);

// Pen coordinates as received to the drawing frame's layout units: the
// 320 x 320 screen's 4/3, then the turn between the display and the drawing.
void PenToLayout(int32_t& x, int32_t& y);

// The main window's pen messages (WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP).
void OnPenMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);

// One UI tick: the redraw, then the kinetic step.
void UiTick();

// What the pen calls in the shell; start-up wires them, and each does
// nothing until then.
// A track chosen in the track list: now playing slides in over the list.
void SlideToNowPlaying();
// A folder chosen in the folder browser: its track list slides in.
void SlideInChosenFolder();

} // namespace kiv
