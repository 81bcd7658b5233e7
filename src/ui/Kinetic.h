#pragma once

#include "ui/TouchState.h"

#include <cstdint>

// Kinetic scrolling of the four scrollable lists: dragging moves a list
// under the finger, a fling carries it on tick by tick with a fixed decay,
// and a list that ran past either end springs back and is caught exactly at
// that end.
namespace kiv {

// The offset a list scrolls (layout units, negative when scrolled up).
int32_t& ListOffset(ScrollList list);

// Recomputes a list's lowest offset and bounds for `rows` rows in the
// current layout: m = (Hp/2 - rows * rowHeight [- 5]) / s, or 0 (immovable)
// when the rows fit; the offset may travel H/4 beyond either end.
void ComputeListLimits(ScrollList list, int rows);

// Moves one list's offset by -step within its rules.
void ScrollBy(ScrollList list, int32_t step);

// One inertial step of whatever list the current screen flings; the UI
// tick runs it after the redraw.
void KineticStep();

// At pen up: a release that was too slow, or came after a pause, carries
// nothing on.
void ApplyFlingTest();

// At pen up over a list standing beyond its range: the motion that brings
// it back over `span` milliseconds' worth of steps.
void SetUpSpringBack(ScrollList list, int32_t span);

} // namespace kiv
