#pragma once

// The player as an MPRIS2 media player: the service's requests become the
// commands other programs post, and the main thread publishes its state.
namespace kiv {

void StartMprisBridge();
void StopMprisBridge();
// Main thread: the current playback state to the bus (cheap when nothing
// changed). Called after commands, keys and the position and clock ticks.
void PublishPlayerState();

} // namespace kiv
