#pragma once

#include "base/Text.h"

#include <cstdint>

// What the library and the play order ask of the screens, the player and
// the settings store. Start-up wires each hook to its owner; a hook left
// empty does nothing (and a query answers as noted), which is what the
// tests and the headless tools rely on.
namespace kiv {

struct LibraryHooks {
    // The wait cursor during a scan or a folder listing (false: the arrow).
    void (*showWaitCursor)(bool waiting) = nullptr;
    // A scan ended: the track list's scroll limits are due again;
    // trackListTitle is already made.
    void (*trackListScanned)(int trackCount) = nullptr;
    // The track list screen goes back to its first row (shownTracks changed).
    void (*resetTrackList)() = nullptr;
    // folderEntries was refilled: the folder list's scroll limits are due.
    void (*folderListFilled)(int entryCount) = nullptr;
    // After a folder was chosen and scanned: the list screen slides in.
    void (*slideInTrackList)() = nullptr;
};

struct PlayOrderHooks {
    // The player's start-track operation: path, start position in seconds,
    // start paused. 1 on success, -1 when the player refuses the path.
    int (*startTrack)(const WideString& path, int32_t startSeconds, bool startPaused) = nullptr;
    // The player's paused flag (false when unset).
    bool (*isPaused)() = nullptr;
    // The player's position now, in whole seconds (0 when unset).
    int32_t (*getPositionSeconds)() = nullptr;
    // Keeps a position as the last known one (the player's positionSeconds).
    void (*rememberPosition)(int32_t seconds) = nullptr;
    // Stops the player and plays again: the current track from its start.
    void (*restartTrack)() = nullptr;
    // Drops a start position still waiting for a track not yet opened
    // (the player's restorePositionPending).
    void (*dropPendingStart)() = nullptr;
    // Loads the now-playing art for an album folder.
    void (*loadNowPlayingArt)(const WideString& folder) = nullptr;
    // albumTracks was rebuilt: draw "row of count" into the track count
    // picture, recompute the now-playing list's scroll limits and rebuild its
    // picture.
    void (*albumTracksRebuilt)(int shownRow, int count) = nullptr;
    // Every move ends here: the now-playing screen's drag and scroll reset.
    void (*resetNowPlayingDrag)() = nullptr;
    // A track was chosen in the track list: the view goes to now playing.
    void (*showNowPlaying)() = nullptr;
    // The album browser (open) steps to the album of this track; returns its
    // centreAlbumIndex afterwards.
    int (*bringAlbumBrowserTo)(const WideString& trackPath) = nullptr;
    // The album browser's centreAlbumIndex (0 when unset).
    int (*centreAlbumIndex)() = nullptr;
};

extern LibraryHooks libraryHooks;
extern PlayOrderHooks playOrderHooks;

}  // namespace kiv
