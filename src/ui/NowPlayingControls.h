#pragma once

// The translucent top and bottom panels of the now-playing screen: track
// texts, corner buttons, transport buttons and the volume bar.
namespace kiv {

// Shifted by x0 pixels; advances the panels' fade.
void DrawNowPlayingControls(int x0);

} // namespace kiv
