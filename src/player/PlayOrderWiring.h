#pragma once

namespace kiv {

// Points the play order's hooks into the player at the player's own
// operations: starting a track, the paused flag, the position, restarting
// the current track and dropping a pending start position.
void ConnectPlayOrderToPlayer();

} // namespace kiv
