#pragma once

#include "base/Text.h"

#include <cstdint>
#include <string>

// The player on the session bus as an MPRIS2 media player
// ("org.mpris.MediaPlayer2.kiv" at /org/mpris/MediaPlayer2), so desktop
// media keys, Bluetooth headsets (through the Bluetooth daemon) and
// playerctl reach it.
//
// The service runs on a thread of its own with its own GLib main context.
// It never touches the player: its methods post the same WM_COMMANDs that
// other programs post (play/pause, next, previous, volume, seek), and its
// properties come from snapshots the main thread publishes. Without a
// session bus it logs so and the player runs on without it.
//
// The player has no play list of its own beyond the album it plays, so
// LoopStatus "Playlist" means "repeat the album" ("RepeatAlbum"), and
// "None" means it is off; "Track" is neither reported nor taken. Both
// LoopStatus and Shuffle can be set, as the now-playing toggles set them.
// Stop pauses, since the player has no stopped state it could resume from;
// PlaybackStatus then says "Paused", which is what the player is.
namespace kiv {

enum class MprisStatus : uint8_t { Stopped, Paused, Playing };

// What the bus shows of the player, as of one moment on the main thread.
struct MprisSnapshot {
    MprisStatus status = MprisStatus::Stopped;
    WideString path; // the current track's file; empty: no track
    WideString title, artist, album;
    WideString artPath; // the picture shown for it; empty: none
    int64_t lengthUs = 0;
    int64_t positionUs = 0;
    // Grows with every seek and every restart of the track: each is
    // announced (Seeked, with positionUs), and nothing else is.
    uint32_t seekNumber = 0;
    bool canPlay = false; // a track is loaded, or the track list has one
    int32_t volume = 0; // 0..100
    bool repeatAlbum = false;
    bool shuffle = false;
    bool canGoNext = false;
    bool canGoPrevious = false;

    bool operator==(const MprisSnapshot&) const = default;
};

// What a client asked for. The handler runs on the service's thread and
// must only post. The argument is the absolute position in microseconds
// for Seek (SetPosition), the offset for SeekBy (Seek), the volume 0..100 for Volume, 1 or 0 for Shuffle and Loop
// ("Playlist" or "None"); path is OpenUri's file, decoded from its URI.
// False refuses the request (OpenUri of a file that is no track).
enum class MprisRequest : uint8_t {
    PlayPause,
    Play,
    Pause,
    Next,
    Previous,
    Seek,
    SeekBy,
    Volume,
    Shuffle,
    Loop,
    OpenUri,
    Raise,
    Quit
};
using MprisHandler = bool (*)(MprisRequest request, int64_t argument, const std::string& path);
// Any thread: the current position in microseconds, read from the engine
// when a client asks; negative when there is none.
using MprisPositionSource = int64_t (*)();

// Starts the service's thread; it connects and claims its name there.
void StartMpris(MprisHandler handler, MprisPositionSource positionSource);
// Releases the name and joins the thread.
void StopMpris();
// Main thread: hands the service the current state; changes are announced
// on the bus (PropertiesChanged, and Seeked when seekNumber moves).
void PublishMprisState(const MprisSnapshot& snapshot);
// Whether the name is owned on a bus now (tests and the log).
bool MprisIsConnected();

} // namespace kiv
