#pragma once

// Start-up's one call to join the library and the play order to the parts
// of the program that are built: the player (start, paused flag, position,
// pending start, restart, and its end-of-track moves and "row of count"
// back into the play order), the now-playing art, the album browser's
// centre index and the settings store's "LastFolder". The screens' hooks
// (cursor, list resets, scroll limits, the browser's steps) are theirs to
// set.
namespace kiv {

void ConnectLibrary();

}  // namespace kiv
