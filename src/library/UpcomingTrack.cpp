/*
 * Passes the engine the play order's choice, or an empty URL when gapless is off or no track is
 * loaded.
 */
#include "library/UpcomingTrack.h"

#include "library/PlayOrder.h"
#include "player/PlaybackOptions.h"
#include "player/PlaybackState.h"
#include "player/PlayerHost.h"

namespace kiv {

void QueueUpcomingTrack()
{
    MediaEngine* player = playerHost.player.get();
    if (!player)
        return;
    if (!playbackOptions.gapless || !playback.trackLoaded) {
        player->SetNextUrl({});
        return;
    }
    player->SetNextUrl(UpcomingTrack());
}

} // namespace kiv
