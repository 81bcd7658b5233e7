#pragma once

#include "ui/TouchState.h"

#include <cstdint>

// What the pen handling of every screen shares: hit tests in layout units,
// the tap, hold and flick thresholds, and the start of a drag. Main window's
// thread only, like the touch state it reads.
namespace kiv {

// A flick: this much accumulated motion (layout units) along one axis.
constexpr double kFlickDistance = 100;

// Device pixels per layout unit (1 on 240 x 320, 2 on 480 x 640); never 0,
// so a layout not measured yet still divides.
int PixelsPerUnit();

// Whether the point lies in the rectangle, right and bottom edges excluded.
bool PointIn(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom);

// a / b rounded towards minus infinity, so a point above a list's first row
// gives a negative row; 0 while b is not positive.
int32_t FloorDivide(int32_t a, int32_t b);

// Whether the point lies on the bottom button row's button that starts at
// buttonX (the list bar's and the dialog's buttons share the row).
bool InButtonRow(int32_t x, int32_t y, int32_t buttonX);

// Whether the pen is still within the tap distance of where it went down.
bool IsTap(int32_t x, int32_t y);

// Whether the pen has been down long enough for a row to open: a flick that
// only grazes a row must not choose it. A mouse click opens a row at once.
bool HeldLongEnoughForRow();

enum class DragAxes { Vertical, Both };

// A drag starts where the pen went down, with no motion accumulated on the
// given axes yet.
void StartDrag(int32_t x, int32_t y, DragAxes axes);

// The list the list screen shows: the folder page or the track list.
ScrollList ShownListScreen();

// Stops a list's fling and spring-back.
void ClearListMotion(ScrollList list);

} // namespace kiv
