#pragma once

// The now-playing body: the art with its reflection and the details
// overlay, or the album's track list; then the controls panel.
namespace kiv {

// Shifted right by x0 pixels (the slides pass other values than 0); nothing
// is drawn when the screen lies wholly off to the left.
void DrawNowPlaying(int x0);

} // namespace kiv
