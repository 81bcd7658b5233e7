/*
 * Draws the bottom bar of the list screens and steps its fade when the drawing is done. The level
 * is read once into a local, so one call draws the whole bar at one level. An open dialog replaces
 * the three buttons but shares their fade.
 */
#include "ui/ListBar.h"

#include "player/PlaybackState.h"
#include "render/LanguagePictures.h"
#include "render/Layout.h"
#include "render/Skin.h"
#include "settings/LanguageStrings.h"
#include "ui/Fades.h"
#include "ui/QuitDialog.h"
#include "ui/ScreenDraw.h"
#include "ui/UiState.h"

namespace kiv {

namespace {

// imgButton holds three cells side by side.
enum ButtonCell { NormalCell = 0, PressedCell = 1, BackCell = 2 };

void DrawButton(int x, ButtonCell cell, int level)
{
    // The source column is the cell times the button width: with a width of 60, BackCell starts at
    // column 120.
    DrawUnits(imgButton, x, layoutMetrics.buttonRowY, layoutMetrics.buttonWidth, 0, cell * layoutMetrics.buttonWidth, 0,
        BlitKeyed, level);
}

} // namespace

void DrawListBarButton(int x, bool pressed, int level)
{
    DrawButton(x, pressed ? PressedCell : NormalCell, level);
}

void DrawListBar(int x0)
{
    UiState& ui = uiState;
    const int a = ui.listBarAlpha;
    // A hidden bar is still drawn while its level is above 0, so that it can fade out.
    if (x0 <= -layoutMetrics.screenWidth || (!ui.listBarShown && a == 0))
        return;
    const int s = layoutMetrics.scale;

    if (ui.dialogKind != 0) {
        DrawQuitDialog(a);
    } else {
        // Buttons are placed in layout units and labels in pixels, so only the buttons need the
        // shift divided by the scale.
        int shift = x0 / s;
        DrawPixels(
            imgDialogBand, x0, s * (layoutMetrics.layoutHeight - 50), layoutMetrics.screenWidth, 0, 0, 0, BlitBlend, a);
        DrawButton(layoutMetrics.outerLeftButtonX + shift, ui.barLeftPressed ? PressedCell : BackCell, a);
        if (playback.trackLoaded) {
            DrawButton(layoutMetrics.middleButtonX + shift, ui.barMiddlePressed ? PressedCell : NormalCell, a);
            DrawPixels(imgNowPlayingLabel, layoutMetrics.nowPlayingLabelX + x0, layoutMetrics.nowPlayingLabelY,
                BlitKeyed, ui.barMiddlePressed ? 0 : a);
        }
        DrawButton(layoutMetrics.outerRightButtonX + shift, ui.barRightPressed ? PressedCell : NormalCell, a);
        DrawPixels(imgQuitLabel, layoutMetrics.quitLabelX + x0, layoutMetrics.quitLabelY, BlitKeyed,
            ui.barRightPressed ? 0 : a);
    }
    ui.listBarAlpha = StepListBarFade(ui.listBarShown, a);
}

} // namespace kiv
