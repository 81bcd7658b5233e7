#pragma once

// Main window's thread: tells the engine which track to go on with when the
// current one ends, so that an album plays without gaps. The choice is the
// play order's own (what the end of the track would start), made without
// moving; the engine checks it again when the host starts that track.
namespace kiv {

// Queues the upcoming track, or nothing when gapless playback is off, no
// track plays, or the play order has nothing to start.
void QueueUpcomingTrack();

} // namespace kiv
