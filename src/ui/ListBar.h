#pragma once

// The bottom button bar of the list screens: back, "Now Playing" while a
// track is loaded, and "Quit"; or the quit dialog in its place.
namespace kiv {

// Shifted by x0 pixels (the dialog does not move); advances the bar's fade.
void DrawListBar(int x0);
// One cell of imgButton at layout x on the button row.
void DrawListBarButton(int x, bool pressed, int level);

} // namespace kiv
