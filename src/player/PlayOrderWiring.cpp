/*
 * Fills the play order's hooks with lambdas that capture nothing, so each reads or changes the
 * player's state at the moment it is called. Connecting again just replaces them.
 */
#include "player/PlayOrderWiring.h"

#include "library/LibraryHooks.h"
#include "player/PlayerHost.h"

namespace kiv {

void ConnectPlayOrderToPlayer()
{
    playOrderHooks.startTrack = [](const WideString& path, int32_t startSeconds, bool startPaused) {
        return int(StartTrack(path, startSeconds, startPaused));
    };
    playOrderHooks.isPaused = [] { return paused; };
    playOrderHooks.getPositionSeconds = [] { return GetPositionSeconds(); };
    playOrderHooks.rememberPosition = [](int32_t seconds) { positionSeconds = seconds; };
    playOrderHooks.restartTrack = [] { RestartTrack(); };
    playOrderHooks.dropPendingStart = [] { restorePositionPending = false; };
}

} // namespace kiv
