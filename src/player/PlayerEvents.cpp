#include "base/CommandCodes.h"
#include "base/Log.h"
#include "base/TimerIds.h"
#include "platform/clock/Clock.h"
#include "platform/window/MessageLoop.h"
#include "player/PlayerHost.h"
#include "player/PlayerListener.h"
#include "player/SystemVersion.h"
#include "settings/Settings.h"

namespace kiv {
namespace {

// A track that ends or fails sooner than this after its start is left only
// when this much time has passed, so an album of broken files is walked
// through at most once a second instead of as fast as the engine can fail.
constexpr uint32_t MinimumTrackMs = 1000;
// On Windows Mobile 5 a stopped event counts as the end of a track only
// this long after the start.
constexpr uint32_t StoppedIsEndAfterMs = 1500;

bool IsWindowsMobile6()
{
    return osMinorVersion >= 2;
}

void GoToNextTrack()
{
    playerListeners.Notify(&PlayerListener::OnTrackFinished);
}

void LeaveEndedTrack()
{
    playback.restorePositionPending = false;
    uint32_t elapsed = GetTickCount() - playback.trackStartTick;
    if (elapsed < MinimumTrackMs) {
        SetTimer(MainWindowId, TimerSkipDelay, MinimumTrackMs - elapsed);
        return;
    }
    GoToNextTrack();
}

void LogMediaError()
{
    if (!playerHost.player)
        return;
    std::string error = playerHost.player->TakeErrorText();
    if (!error.empty())
        LogMessage("MediaError %s", error.c_str());
}

} // namespace

bool HandlePlayerCommand(uint32_t code)
{
    bool windowsMobile6 = IsWindowsMobile6();
    switch (code) {
    case PlayStatePaused:
        if (!windowsMobile6) {
            RefreshMediaInfo();
            if (playback.restorePositionPending) {
                if (!playback.paused && playerHost.player)
                    playerHost.player->Play();
                playback.restorePositionPending = false;
            }
        }
        return true;
    case PlayStatePlaying:
        if (!playback.paused)
            SetTimer(MainWindowId, TimerPosition, 1000);
        // The play order has settled on this track by now.
        playerListeners.Notify(&PlayerListener::OnTrackPlaying);
        return true;
    case PlayStateBuffering:
        if (windowsMobile6) {
            RestorePosition();
            RefreshMediaInfo();
        }
        playerListeners.Notify(&PlayerListener::OnTrackPlaying);
        return true;
    case PlayStateMediaEnded:
        LogMediaError();
        if (windowsMobile6 && playback.trackLoaded)
            LeaveEndedTrack();
        return true;
    case CommandTrackStarted:
        if (!windowsMobile6)
            RestorePosition();
        return true;
    case CommandStopped:
        if (!windowsMobile6) {
            if (playback.trackJustStarted)
                playback.trackJustStarted = false;
            else if (GetTickCount() - playback.trackStartTick > StoppedIsEndAfterMs && playback.trackLoaded)
                LeaveEndedTrack();
        }
        return true;
    default:
        return false;
    }
}

bool HandlePlayerTimer(uint32_t id)
{
    if (id != TimerSkipDelay)
        return false;
    KillTimer(MainWindowId, TimerSkipDelay);
    GoToNextTrack();
    return true;
}

} // namespace kiv
