#pragma once

// The per-tick redraw of whatever screen ViewMode names.
namespace kiv {

// Composes the current screen into the back buffer (clearing included),
// without BeginDraw, EndDraw or Present; FirstPaint shares it.
void ComposeScreen();
// One UI tick: composes the whole current screen and presents it.
void RedrawScreen();

} // namespace kiv
