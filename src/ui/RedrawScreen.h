#pragma once

// The redraw of whatever screen ViewMode names.
namespace kiv {

// Composes the current screen into the back buffer (clearing included),
// without BeginDraw, EndDraw or Present; FirstPaint shares it.
void ComposeScreen();
// Composes the whole current screen and presents it.
void RedrawScreen();
// One UI tick's redraw: RedrawScreen when anything the screen shows may
// have changed since the last compose (ComposedFrame.h), else nothing.
void RedrawChangedScreen();

} // namespace kiv
