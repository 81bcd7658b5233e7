#include "app/Commands.h"

#include "app/CommandQueue.h"
#include "app/MprisBridge.h"
#include "app/PlayCommands.h"
#include "base/Log.h"
#include "device/Power.h"
#include "library/PlayOrder.h"
#include "player/PlayerHost.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"

#include <algorithm>
#include <cstdint>

namespace kiv {
namespace {

void RunCommand(WParam command, LParam lParam)
{
    switch (command) {
    case CommandRemotePlayPause:
        GuardDisplayAfterWake();
        PlayPauseOrStart();
        return;
    case CommandRemoteNext:
        GuardDisplayAfterWake();
        NextOrStart();
        return;
    case CommandRemotePrevious:
        GuardDisplayAfterWake();
        PreviousTrack();
        return;
    case CommandNextIfPlaying:
        GuardDisplayAfterWake();
        if (playback.trackLoaded)
            NextOrStart();
        return;
    case CommandPlayPause:
        PlayPauseOrStart();
        return;
    case CommandNext:
        NextOrStart();
        return;
    case CommandQueuedRemote:
        RunQueuedCommands();
        return;
    case CommandPrevious:
        PreviousTrack();
        return;
    case CommandSetVolume: {
        // Another program's number: keep it to the player's range, so a
        // stray value can neither overdrive the output nor be stored.
        int32_t volume = int32_t(std::clamp<LParam>(lParam, 0, 100));
        settings.musicVolume = volume;
        SetVolume(uint8_t(volume));
        return;
    }
    case CommandSaveVolume:
        SaveNumber(u"MusicVolume", settings.musicVolume);
        return;
    case CommandSeek:
        if (playback.trackLoaded && lParam >= 0 && lParam <= INT32_MAX) {
            SeekTo(int32_t(lParam));
            playback.positionSeconds = int32_t(lParam);
        }
        return;
    default:
        break;
    }
    // The play states and the event sink's own codes; the player host
    // decides which of them mean anything.
    if ((command >= CommandPlayStateFirst && command <= CommandPlayStateLast) || command == CommandTrackStarted
        || command == CommandStopped)
        HandlePlayerCommand(uint32_t(command));
}

} // namespace

void OnCommand(WParam command, LParam lParam)
{
    LogDebug("WM_COMMAND %d", int(command));
    RunCommand(command, lParam);
    PublishPlayerState();
}

} // namespace kiv
