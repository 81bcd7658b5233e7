/*
 * Passes engine events to the main window by posting, so HandlePlayerCommand can react on the main
 * thread.
 */
#include "player/PlayerEventSink.h"
#include "base/CommandCodes.h"

#include "platform/window/MessageLoop.h"
#include "player/PlaybackState.h"

namespace kiv {

void PlayerEventSink::PlayStateChange(int32_t state)
{
    PostMessage(MainWindowId, WM_COMMAND, WParam(state), 0);
    if (state == PlayStateStopped)
        PostMessage(MainWindowId, WM_COMMAND, CommandStopped, 0);
    if (state == PlayStatePlaying) {
        // Playing events alternate: the first posts CommandTrackStarted and sets the toggle to 1,
        // the second only sets it back to 0.
        if (playback.playingToggle == 0) {
            PostMessage(MainWindowId, WM_COMMAND, CommandTrackStarted, 0);
            playback.playingToggle = 1;
        } else {
            playback.playingToggle = 0;
        }
    }
}

// An unplayable item counts as played out.
void PlayerEventSink::MediaError()
{
    PostMessage(MainWindowId, WM_COMMAND, PlayStateMediaEnded, 0);
}

} // namespace kiv
