#include "ui/FirstPaint.h"
#include "base/TimerIds.h"

#include "base/ViewMode.h"
#include "device/PeriodicTimers.h"
#include "library/ResumeLastTrack.h"
#include "platform/window/MessageLoop.h"
#include "render/Layout.h"
#include "render/Screen.h"
#include "render/ScreenWindow.h"
#include "settings/Settings.h"
#include "ui/RedrawScreen.h"
#include "ui/UiState.h"

namespace kiv {

void FirstPaint()
{
    UiState& ui = uiState;
    if (ui.firstShowPending) {
        if (settings.saveLastMusic && !settings.lastMusic.empty()) {
            SetTimer(MainWindowId, TimerResumeLastTrack, 0);
            // A saved track outside the library is not played: the screen
            // stays on the track list rather than fading in empty.
            if (LastTrackResumable())
                viewMode = NowPlaying;
        }
        RevealMainWindow();
        ui.firstShowPending = false;
    }
    ComposeScreen();
    FadeIn(screen, 3 * layoutMetrics.scale);
    ui.screenLive = true;
    StartPeriodicTimers();
}

} // namespace kiv
