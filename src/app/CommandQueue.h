#pragma once

#include <cstdint>
#include <string>

// Remote requests that arrive faster than the player can act on them (a
// held headset button, a script calling MPRIS in a loop) are folded into
// one pending request of each kind instead of piling up in the message
// queue: the last seek and the last volume win, play/pause requests
// combine into one, and next/previous are counted up to a few steps. At
// most one message is waiting for them at any time, so whatever comes
// after a storm is seen within one turn of the loop.
namespace kiv {

enum class PlayRequest : uint8_t { None, Toggle, Play, Pause };

// Any thread; each posts CommandQueuedRemote unless one is waiting.
void QueuePlayRequest(PlayRequest request);
void QueueTrackStep(int32_t direction); // +1 next, -1 previous
void QueueSeekUs(int64_t positionUs);
// From wherever the last seek queued, or else playing, has got to; past
// the end it is the next track, as MPRIS wants.
void QueueSeekByUs(int64_t offsetUs);
void QueueVolume(int32_t volume); // 0..100, stored as well
void QueueShuffle(bool on);
void QueueRepeatAlbum(bool on);
void QueueOpenPath(const std::string& path);

// Main window's thread, on CommandQueuedRemote: carries out what is pending.
void RunQueuedCommands();

// Forgets everything pending (tests, and a new run).
void ClearQueuedCommands();

} // namespace kiv
