#pragma once

namespace kiv {

// Whether ResumeLastTrack would play: "SaveLastMusic" is on and
// "LastMusic" names a file that is still there and in the last scan.
bool LastTrackResumable();

// Once, after the first paint: the track playing when the program last
// ended ("LastMusic") plays on at "LastDuration", paused as "LastPaused",
// when it is still there and in the last scan. A saved track that is not
// (the library moved, the file is gone) is logged and the track list
// shows, as on a first run; the play list and position stay as they were.
void ResumeLastTrack();

} // namespace kiv
