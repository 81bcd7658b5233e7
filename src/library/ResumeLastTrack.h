#pragma once

namespace kiv {

// Once, after the first paint: the track playing when the program last
// ended ("LastMusic") plays on at "LastDuration", paused as "LastPaused",
// when it is still there and in the last scan. Otherwise nothing changes.
void ResumeLastTrack();

}  // namespace kiv
