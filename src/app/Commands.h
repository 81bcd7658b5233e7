#pragma once

#include "platform/window/Messages.h"

#include <cstdint>

// The WM_COMMAND codes of the main window. The command is the full wParam.
namespace kiv {

enum CommandCode : uint32_t {
    // 1..11: the player's play states; 8 also its media error.
    CommandPlayStateFirst = 1,
    CommandPlayStateLast = 11,
    // From the remote-control window: they may wake the display, so they
    // pass the display guard first.
    CommandRemotePlayPause = 101,
    CommandRemoteNext = 102,
    CommandRemotePrevious = 103,
    CommandNextIfPlaying = 104, // other programs, also guarded
    // From the player's event sink.
    CommandTrackStarted = 201,
    CommandStopped = 204,
    // From other programs (kivctl, MPRIS).
    CommandPlayPause = 301,
    CommandNext = 302,
    CommandPrevious = 303,
    CommandSetVolume = 304, // lParam: the volume
    CommandSaveVolume = 305,
    // Ours, for MPRIS's Seek and SetPosition: lParam is the position in
    // whole seconds; ignored with no track loaded.
    CommandSeek = 306,
};

void OnCommand(WParam command, LParam lParam);

} // namespace kiv
