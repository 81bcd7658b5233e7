#pragma once

#include "base/Text.h"
#include "base/TimerIds.h"
#include "platform/media/MediaEngine.h"
#include "player/PlaybackState.h"
#include "player/PlayerEventSink.h"
#include "player/PlayerListener.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace kiv {

// The one media player of the run, with the event connection. player is
// null until CreatePlayer succeeds and after ReleasePlayer.
struct PlayerHost {
    std::unique_ptr<MediaEngine> player;
    std::unique_ptr<PlayerEventSink> sink;
    bool advised = false;
    // Held while player is made or let go of, and by readers on other
    // threads (the position MPRIS asks for).
    std::mutex engineMutex;
};

extern PlayerHost playerHost;

// Creates the engine named by "WMPlayer.OCX\CLSID" and connects its events.
// 0 on success, -1 on failure.
int32_t CreatePlayer();
// Volume, no auto-start; creates the shared MediaFile. False without it.
bool ApplyPlayerSettings();
// Where the track stands in its album, for the "row of count" text: row
// counts from 1 (0 when the track is not in its folder's listing).
struct AlbumPlace {
    int32_t row = 0;
    int32_t count = 0;
};
// 1, or -1 when the player refuses the path (then nothing changes).
int32_t StartTrack(const WideString& path, int32_t startSeconds, bool startPaused, AlbumPlace place);
void TogglePause();
int32_t GetPositionSeconds();
void SeekTo(int32_t seconds);
// To the microsecond, for remote controls: MPRIS's Seek and SetPosition.
void SeekToUs(int64_t positionUs);
// The engine's position and length in microseconds; -1 while unknown.
// GetPositionUs may be called on any thread.
int64_t GetPositionUs();
int64_t GetDurationUs();
// The player's volume, its low byte.
int32_t GetVolume();
void SetVolume(uint8_t value);
// Makes the pending seek to resumePosition.
void RestorePosition();
// Reads the duration and, when the tags had none, the texts from the player.
void RefreshMediaInfo();
// The current track again from its start (the player stopped and played).
void RestartTrack();
void StopPlayback();
void ReleasePlayer();

// The main window's reactions to the player's WM_COMMAND codes (2, 3, 6, 8,
// 201, 204) and to TimerSkipDelay. False for a code or timer that is not
// the player's.
bool HandlePlayerCommand(uint32_t code);
bool HandlePlayerTimer(uint32_t id);

} // namespace kiv
