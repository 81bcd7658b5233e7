#include "app/Commands.h"

#include "app/DebugLog.h"
#include "app/ShellHooks.h"
#include "device/Power.h"
#include "settings/Settings.h"

#include <algorithm>

namespace kiv {
namespace {

void NextTrackOrShuffle()
{
    shellHooks.ClearRestorePositionPending();
    if (settings.playShuffle)
        shellHooks.ShuffleTrack();
    else
        shellHooks.NextTrack();
}

}  // namespace

void OnCommand(WParam command, LParam lParam)
{
    if (settings.debugOn)
        LogMessage("WM_COMMAND %d", int(command));
    switch (command) {
    case CommandRemotePlayPause:
        GuardDisplayAfterWake();
        shellHooks.TogglePause();
        return;
    case CommandRemoteNext:
        GuardDisplayAfterWake();
        NextTrackOrShuffle();
        return;
    case CommandRemotePrevious:
        GuardDisplayAfterWake();
        shellHooks.PreviousTrack();
        return;
    case CommandNextIfPlaying:
        GuardDisplayAfterWake();
        if (shellHooks.IsTrackLoaded())
            NextTrackOrShuffle();
        return;
    case CommandPlayPause:
        shellHooks.TogglePause();
        return;
    case CommandNext:
        NextTrackOrShuffle();
        return;
    case CommandPrevious:
        shellHooks.PreviousTrack();
        return;
    case CommandSetVolume: {
        // Another program's number: keep it to the player's range, so a
        // stray value can neither overdrive the output nor be stored.
        int32_t volume = int32_t(std::clamp<LParam>(lParam, 0, 100));
        settings.musicVolume = volume;
        shellHooks.SetVolume(uint8_t(volume));
        return;
    }
    case CommandSaveVolume:
        shellHooks.SaveNumber("MusicVolume", settings.musicVolume);
        return;
    case CommandSeek:
        if (shellHooks.IsTrackLoaded() && lParam >= 0)
            shellHooks.SeekTo(int32_t(lParam));
        return;
    default:
        break;
    }
    // The play states and the event sink's own codes; the player host
    // decides which of them mean anything.
    if ((command >= CommandPlayStateFirst && command <= CommandPlayStateLast) || command == CommandTrackStarted ||
        command == CommandStopped)
        shellHooks.PlayerCommand(uint32_t(command));
}

}  // namespace kiv
