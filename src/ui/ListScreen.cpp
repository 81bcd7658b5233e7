/*
 * Draws one frame of the list screen that the view mode selects, back to front, and moves the
 * banner on by one step.
 */
#include "ui/ListScreen.h"

#include "base/ViewMode.h"
#include "render/Layout.h"
#include "render/Skin.h"
#include "ui/Banner.h"
#include "ui/FolderPage.h"
#include "ui/ListBar.h"
#include "ui/ScreenDraw.h"
#include "ui/StatusBar.h"
#include "ui/TrackRows.h"
#include "ui/UiState.h"

namespace kiv {

void DrawListScreen()
{
    UiState& ui = uiState;
    const int s = layoutMetrics.scale;
    if (viewMode == MusicList)
        DrawTrackRows(s * ui.listScroll);
    else
        DrawPixels(imgFolderPage, 0, s * ui.listScroll - layoutMetrics.screenHeight / 2, BlitCopy, 32);
    DrawStatusBar();
    DrawListBar(0);

    // DrawListBar has stepped listBarAlpha by now, so while the bar fades this text is one step
    // ahead of it.
    DrawPixels(imgBannerText, int(s * BannerX(ui.tickerX)), s * layoutMetrics.bannerY, BlitKeyed, ui.listBarAlpha);
    ui.tickerX = AdvanceBanner(ui.tickerX, layoutMetrics.layoutWidth);
}

} // namespace kiv
