#pragma once

#include <cstdint>

// The WM_COMMAND codes of the main window (the command is the full wParam),
// and the private messages other programs post to it. One table for every
// poster: the player's event sink, the remote controls, kivctl and MPRIS.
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
    CommandTrackStarted = 201, // the first of each pair of playing events
    CommandStopped = 204, // follows every stopped event
    // From other programs (kivctl, MPRIS).
    CommandPlayPause = 301,
    CommandNext = 302,
    CommandPrevious = 303,
    CommandSetVolume = 304, // lParam: the volume
    CommandSaveVolume = 305,
    // Ours, for MPRIS's Seek and SetPosition: lParam is the position in
    // whole seconds; ignored with no track loaded.
    CommandSeek = 306,
    // Ours: the remote requests folded together while they waited (MPRIS).
    CommandQueuedRemote = 307,
};

// The status messages other programs post to the main window, and the
// "next track" message of an older companion.
enum PrivateMessage : uint32_t {
    MessageSignalStrength = 0x800A, // wParam: raw strength in the low byte
    MessageOperator = 0x8013,
    MessageSoundMode = 0x801E,
    MessageBluetooth = 0x801F, // bit 0: on
    MessageWifi = 0x8020, // bit 1: on
    MessageBluetoothAudio = 0x8027, // profile mask
    MessageConnections = 0x802C, // number of data connections
    MessageNextTrack = 0x2B11, // wParam 0 only
};

} // namespace kiv
