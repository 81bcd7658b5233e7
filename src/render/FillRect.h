#pragma once

#include "render/Image.h"
#include "render/Screen.h"

#include <cstdint>

namespace kiv {

// Fills [x1, x2) x [y1, y2) of the back buffer, in physical coordinates,
// with the selected brush's colour: set at level 32, blended below. When
// both corners lie outside the screen nothing is drawn. Returns 1.
int FillRect(Screen* screen, int x1, int y1, int x2, int y2, uint8_t level);

// FillRect on the program's Screen from logical coordinates of the given
// rotation (the same pixels DrawImage addresses for that rectangle).
int FillRectRotated(int x1, int y1, int x2, int y2, uint8_t level, int rotation);

// Selects brush for FillRect and returns the one selected before. A null
// brush records error 113 in the screen and returns null; a brush of
// another kind is refused (null, nothing changes).
FillBrush* SelectBrush(Screen* screen, FillBrush* brush);

// All four fields (kind 10001). The colour is written as one atomic 16-bit
// store: the power watcher re-makes the battery brush while the window
// thread may be filling with it. Returns 1.
int MakeBrush(FillBrush& brush, int32_t style, uint16_t colour, int32_t extra);

// The colour as FillRect reads it (atomically, see MakeBrush).
uint16_t BrushColour(const FillBrush& brush);

} // namespace kiv
