#include "ui/QuitDialog.h"
#include "render/LanguagePictures.h"

#include "render/Layout.h"
#include "render/Skin.h"
#include "settings/LanguageStrings.h"
#include "ui/ListBar.h"
#include "ui/ScreenDraw.h"
#include "ui/UiState.h"

namespace kiv {

void DrawQuitDialog(int level)
{
    const UiState& ui = uiState;
    const int s = layoutMetrics.scale;
    const int H = layoutMetrics.layoutHeight;
    // The dialog stands in the bar's place and does not slide with the screens.
    DrawPixels(imgDialogBand, 0, s * (H - 70), BlitBlend, level);
    DrawListBarButton(layoutMetrics.innerLeftButtonX, ui.okPressed, 25);
    DrawPixels(imgOkLabel, layoutMetrics.okLabelX, layoutMetrics.okLabelY, BlitKeyed, ui.okPressed ? 0 : 32);
    DrawListBarButton(layoutMetrics.innerRightButtonX, ui.cancelPressed, 25);
    DrawPixels(
        imgCancelLabel, layoutMetrics.cancelLabelX, layoutMetrics.cancelLabelY, BlitKeyed, ui.cancelPressed ? 0 : 32);

    // Kind 3, the only kind, asks whether to quit.
    int x = (layoutMetrics.screenWidth - imgQuitLabelLight.width - imgQuestionMark.width) / 2;
    DrawPixels(imgQuitLabelLight, x, s * (H - 65), BlitKeyed, 32);
    DrawPixels(imgQuestionMark, x + imgQuitLabelLight.width, s * (H - 65), BlitKeyed, 32);
}

} // namespace kiv
