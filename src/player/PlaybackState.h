#pragma once

#include <atomic>
#include <cstdint>

// The playback state the screens, the play order and the commands read
// directly. Main window's thread, except playingToggle (the event sink's).
namespace kiv {

// The user paused, or a track was started paused; the screens show the
// play button then.
extern bool paused;
// A file has been handed to the player at least once.
extern bool trackLoaded;
// Last known position in whole seconds.
extern int32_t positionSeconds;
// Length of the current track in whole seconds.
extern int32_t durationSeconds;
// Where a pending seek goes; also the target while the knob is dragged.
extern int32_t resumePosition;
// A seek to resumePosition is due once the player has opened the file.
extern bool restorePositionPending;
// Flips on every playing event; the event sink's, on the engine's thread.
extern std::atomic<uint8_t> playingToggle;
// The tags gave no title, artist or album: take them from the player.
extern bool useMediaMetadata;
// Tick count (ms) when the current track was started.
extern uint32_t trackStartTick;
// Set when a track starts; cleared by the first stopped event after it.
extern bool trackJustStarted;
// Grows with every seek and every restart of the track, so that remote
// controls can tell a jump from playing on.
extern uint32_t seekNumber;

} // namespace kiv
