#pragma once

#include "base/SharedValue.h"

#include <atomic>
#include <cstdint>

// The playback state the screens, the play order and the commands read
// directly. Main window's thread, except playingToggle (the event sink's).
namespace kiv {

struct PlaybackState {
    // The user paused, or a track was started paused; the screens show the
    // play button then.
    bool paused = false;
    // A file has been handed to the player at least once.
    bool trackLoaded = false;
    // Last known position in whole seconds.
    int32_t positionSeconds = 0;
    // Length of the current track in whole seconds.
    int32_t durationSeconds = 0;
    // Where a pending seek goes; also the target while the knob is dragged.
    int32_t resumePosition = 0;
    // A seek to resumePosition is due once the player has opened the file.
    bool restorePositionPending = false;
    // Flips on every playing event; the event sink's, on the engine's thread.
    SharedValue<uint8_t> playingToggle { 0 };
    // The tags gave no title, artist or album: take them from the player.
    bool useMediaMetadata = false;
    // Tick count (ms) when the current track was started.
    uint32_t trackStartTick = 0;
    // Set when a track starts; cleared by the first stopped event after it.
    bool trackJustStarted = false;
    // Grows with every seek and every restart of the track, so that remote
    // controls can tell a jump from playing on.
    uint32_t seekNumber = 0;
};
extern PlaybackState playback;

} // namespace kiv
