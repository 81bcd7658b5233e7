#pragma once

#include <cstdint>

// The pen on the two list screens: the folder browser's and the track
// list's rows and the list bar's three buttons. Points are layout units;
// the pen router calls these while a list screen is shown.
namespace kiv {

void PenDownFolderBrowser(int32_t x, int32_t y);
void PenDownTrackList(int32_t x, int32_t y);

// A drag after the list scrolled: the held row follows the pen until it
// leaves the tap distance.
void MoveHeldFolderRow(int32_t x, int32_t y);
void MoveHeldTrackListRow(int32_t x, int32_t y);

// The action of a pen released on either list screen.
void TapListScreen(int32_t x, int32_t y);

} // namespace kiv
