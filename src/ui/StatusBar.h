#pragma once

// The status bar across the top of every screen: operator, signal, clock,
// battery and the status icons, fading with statusAlpha.
namespace kiv {

// Draws the bar and advances its fade and the charging pulse.
void DrawStatusBar();

} // namespace kiv
