#include "app/ShutDown.h"
#include "app/PhoneServices.h"

#include "app/Keyhold.h"
#include "app/MprisBridge.h"
#include "app/Timers.h"
#include "base/Log.h"
#include "device/Power.h"
#include "device/PowerWatcher.h"
#include "device/StatusSource.h"
#include "device/Telephony.h"
#include "library/PlayPosition.h"
#include "media/SharedMediaFile.h"
#include "platform/registry/Registry.h"
#include "platform/window/MessageLoop.h"
#include "player/LibraryFiles.h"
#include "player/PlaybackState.h"
#include "player/PlayerHost.h"
#include "player/SystemVersion.h"
#include "render/DecodeWorker.h"
#include "render/Layout.h"
#include "render/Screen.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"

namespace kiv {
namespace {

bool created = false;
bool shutDownDone = false;
bool startUpFailed = false;

} // namespace

bool HasShutDown()
{
    return shutDownDone;
}
bool BeginCreate()
{
    if (created)
        return false;
    created = true;
    return true;
}

void MarkStartUpFailed()
{
    startUpFailed = true;
}

void ResetShutDown()
{
    created = false;
    startUpFailed = false;
    shutDownDone = false;
}

void ShutDown()
{
    // The player and the screen are released below; a second pass would
    // release them again and store an empty track over the real one.
    if (shutDownDone)
        return;
    shutDownDone = true;
    if (startUpFailed)
        return;

    KillTimer(MainWindowId, TimerUiTick);
    KillTimer(MainWindowId, TimerClock);
    KillTimer(MainWindowId, TimerBatteryDisplay);
    KillTimer(MainWindowId, TimerPowerDisplay);
    LogDebug("KillAllTimer");

    if (settings.saveLastMusic) {
        // Where the engine is, not where the last whole-second tick saw it.
        if (playback.trackLoaded)
            playback.positionSeconds = GetPositionSeconds();
        SaveLastTrack(playback.trackLoaded ? WideView(playPosition.currentTrack) : WideView(), playback.paused,
            playback.positionSeconds);
    }
    StopPlayback();
    // A picture still decoding would arrive after the empty "CurrentAlbum".
    ResetPictureDecodes();
    SaveCurrentTitle(u"");
    SaveCurrentAlbum(u"");
    NotifyKeyhold(KeyholdPlayerEnded);
    ReleasePlayer();
    if (!settings.safeMode)
        RestorePower();
    StopPowerWatcher();
    StopMprisBridge();
    ShutdownTelephony();
    StopPhoneServices();
    StopStatusSource();
    if (MediaFile* mediaFile = SharedMediaFile())
        mediaFile->Close();
    RestoreMediaLibrary();
    // A screen that never opened (or is gone) has nothing to fade.
    if (screen.backBuffer)
        FadeOut(screen, layoutMetrics.hiRes ? 3 : 1);
    CloseScreen(screen);
    // The settings are written off the main thread; they are on disk before
    // the process ends.
    RegWaitForWrites();
}

} // namespace kiv
