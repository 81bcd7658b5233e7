#pragma once

// The rows of the track list screen, drawn from the row ring.
namespace kiv {

// Sizes the ring for the shown tracks and makes it render again; called
// whenever the shown tracks are rebuilt.
void InvalidateRowRing();
// Brings the ring to the window that starts `top` pixels below the list's top.
void FillRowRing(int top);
// The visible rows at `offset` pixels (scale x listScroll), the header band
// and the title.
void DrawTrackRows(int offset);

} // namespace kiv
