#include "app/Timers.h"

#include "app/MainWindow.h"
#include "app/MprisBridge.h"
#include "base/Log.h"
#include "device/DisplayState.h"
#include "device/PeriodicTimers.h"
#include "device/Power.h"
#include "device/Status.h"
#include "device/StatusValues.h"
#include "device/Telephony.h"
#include "library/ResumeLastTrack.h"
#include "library/UpcomingTrack.h"
#include "platform/clock/Clock.h"
#include "platform/window/MessageLoop.h"
#include "player/PlayerHost.h"
#include "render/Screen.h"
#include "settings/Settings.h"
#include "ui/AlbumBrowser.h"
#include "ui/FirstPaint.h"
#include "ui/Kinetic.h"
#include "ui/RedrawScreen.h"
#include "ui/TimeTexts.h"
#include "ui/UiState.h"

namespace kiv {

namespace {

void StopTimer(uint32_t id)
{
    KillTimer(MainWindowId, id);
}

// Both display time-outs switch off only while music plays, the player is
// in front and the display is still lit, each on its own power source.
void DisplayTimeout(uint32_t id, uint8_t wantedChargerState)
{
    StopTimer(id);
    if (statusValues.chargerState.load() != wantedChargerState || playback.paused)
        return;
    if (!IsMainWindowForeground() || displayState.displayOff.load())
        return;
    SwitchDisplayOff();
}

void PositionTick()
{
    playback.positionSeconds = GetPositionSeconds();
    // The toggles and the list may have changed what comes next.
    QueueUpcomingTrack();
    if (!screen.suspended && uiState.detailsShown && !uiState.seekDragging)
        UpdateTimeTexts(playback.positionSeconds);
}

} // namespace

void OnTimer(uint32_t id)
{
    switch (id) {
    case TimerUiTick:
        RedrawChangedScreen();
        KineticStep();
        break;
    case TimerQuit:
        StopTimer(TimerQuit);
        PostMessage(MainWindowId, WM_CLOSE, 0, 0);
        break;
    case TimerClock:
        UpdateClock();
        // While music plays the position tick publishes every second; a
        // second publish would ask the engine the same twice.
        if (!GetMessageLoop().HasTimer(MainWindowId, TimerPosition))
            PublishPlayerState();
        break;
    case TimerFirstPaint:
        StopTimer(TimerFirstPaint);
        FirstPaint();
        break;
    case TimerPosition:
        PositionTick();
        PublishPlayerState();
        break;
    case TimerKeepAwake:
        SystemIdleTimerReset();
        break;
    case TimerBatteryDisplay:
        DisplayTimeout(TimerBatteryDisplay, 0);
        break;
    case TimerPowerDisplay:
        DisplayTimeout(TimerPowerDisplay, 1);
        break;
    case TimerTelephonyRestart:
        StopTimer(TimerTelephonyRestart);
        RestartTelephony();
        break;
    case TimerResumeAfterCall:
        StopTimer(TimerResumeAfterCall);
        TogglePause();
        break;
    case TimerAlbumPreload:
        PreloadTick();
        break;
    case TimerResumeLastTrack:
        StopTimer(TimerResumeLastTrack);
        ResumeLastTrack();
        break;
    default:
        // The player host's own timers.
        HandlePlayerTimer(id);
        break;
    }
}

} // namespace kiv
