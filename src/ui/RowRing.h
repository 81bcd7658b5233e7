#pragma once

#include "render/Image.h"

#include <functional>
#include <vector>

// The track list screen never renders more rows than fit on the screen: the
// row pictures live in a ring of slots, and scrolling renders only the rows
// that enter the window, each into the slot of the row that left.
namespace kiv {

struct RowRing {
    std::vector<Image> imgRowText; // the slots; never fewer than 16
    int ringSize = 0; // slots in use: min(listPageRows, rows)
    int ringHead = -1; // slot of the window's first row; -1: render everything again
    int ringFirstRow = 0; // the window's first row
    int ringCursor = 0; // that row's index in the shown tracks
};

extern RowRing rowRing;

// Renders row `row` of the list into slot `slot`.
using RenderRowFn = std::function<void(int slot, int row)>;

// Sizes the ring for a new list of `rows` rows on a screen with room for
// `pageRows`, and invalidates it. Grows the slots when a page needs more
// than 16.
void ResetRowRing(RowRing& ring, int rows, int pageRows);

// Brings the ring to the window that starts at row top / rowHeight: one
// render per row of movement, all slots after a jump of a window or more.
void MoveRowRing(RowRing& ring, int top, int rowHeight, int rows, const RenderRowFn& render);

} // namespace kiv
