/*
 * Fills playOrderHooks with lambdas that forward to the player, the now-playing art and the album
 * browser's index, then connects the scan root to the settings. The hooks are plain function
 * pointers, so the lambdas capture nothing and reach all state through globals.
 */
#include "library/ConnectLibrary.h"

#include "library/LibraryHooks.h"
#include "library/PlayOrder.h"
#include "library/PlayPosition.h"
#include "library/StartFolders.h"
#include "media/AlbumRing.h"
#include "media/NowPlayingArt.h"
#include "player/PlaybackState.h"
#include "player/PlayerHost.h"

namespace kiv {

void ConnectLibrary()
{
    playOrderHooks.startTrack = [](const WideString& path, int32_t startSeconds, bool startPaused) {
        return int(StartTrack(path, startSeconds, startPaused));
    };
    // Reads the flag at each call, so later changes are seen.
    playOrderHooks.isPaused = [] { return paused; };
    playOrderHooks.getPositionSeconds = [] { return GetPositionSeconds(); };
    playOrderHooks.rememberPosition = [](int32_t seconds) { positionSeconds = seconds; };
    playOrderHooks.restartTrack = [] { RestartTrack(); };
    playOrderHooks.dropPendingStart = [] { restorePositionPending = false; };
    playOrderHooks.loadNowPlayingArt = [](const WideString& folder) { LoadNowPlayingArt(folder); };
    playOrderHooks.centreAlbumIndex = [] { return int(centreAlbumIndex); };

    ConnectScanRootToSettings();
}

}  // namespace kiv
