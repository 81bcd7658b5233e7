#include "base/TimerIds.h"
#include "ui/FirstPaint.h"

#include "base/ViewMode.h"
#include "platform/window/MessageLoop.h"
#include "render/Layout.h"
#include "render/Screen.h"
#include "settings/Settings.h"
#include "ui/RedrawScreen.h"
#include "device/PeriodicTimers.h"
#include "render/ScreenWindow.h"
#include "ui/UiState.h"

namespace kiv {

void FirstPaint()
{
    UiState& ui = uiState;
    if (ui.firstShowPending) {
        if (settings.saveLastMusic && !settings.lastMusic.empty()) {
            SetTimer(MainWindowId, TimerResumeLastTrack, 0);
            viewMode = NowPlaying;
        }
        RevealMainWindow();
        ui.firstShowPending = false;
    }
    ComposeScreen();
    FadeIn(screen, 3 * scale);
    ui.screenLive = true;
    StartPeriodicTimers();
}

} // namespace kiv
