#include "ui/NowPlayingControls.h"

#include "media/NowPlayingArt.h"
#include "player/PlaybackState.h"
#include "render/Layout.h"
#include "render/Skin.h"
#include "settings/Settings.h"
#include "ui/Fades.h"
#include "ui/ScreenDraw.h"
#include "ui/TrackTexts.h"
#include "ui/UiState.h"

#include <algorithm>

namespace kiv {

namespace {

void DrawPressed(const Image& button, int buttonX)
{
    DrawPixels(imgPressed, buttonX + (button.width - imgPressed.width) / 2,
        controlsY + (button.height - imgPressed.height) / 2, BlitCopy, 32);
}

} // namespace

void DrawNowPlayingControls(int x0)
{
    UiState& ui = uiState;
    if (x0 <= -screenWidth)
        return;
    const int k = ui.controlsAlpha;
    if (!ui.controlsShown && k == 0)
        return;
    const int s = scale;
    const int T = imgInfoBand.height;

    // The top panel.
    DrawPixels(imgInfoBand, x0, 16 * s, BlitBlend, std::min(k, 20));
    int textsHeight = imgArtistText.height + imgTitleText.height + imgAlbumText.height;
    int y = 16 * s + std::max(0, (T - textsHeight) / 2);
    DrawPixels(imgArtistText, artistX + x0, y, BlitKeyed, k);
    y += imgArtistText.height;
    DrawPixels(imgTitleText, titleX + x0, y, BlitKeyed, k);
    y += imgTitleText.height;
    DrawPixels(imgAlbumText, albumX + x0, y, BlitKeyed, k);

    DrawUnits(imgTopButtons, x0 / s, 21, 37, 0, 0, 0, BlitKeyed, k);
    if (ui.trackListShown)
        DrawPixels(nowPlayingArt.artLoaded ? nowPlayingArt.imgArtSmall : imgNoArtSmall, screenWidth - 36 * s + x0,
            21 * s, BlitCopy, 32);
    else
        DrawUnits(imgTopButtons, layoutWidth - 36 + x0 / s, 21, 33, 0, 37, 0, BlitKeyed, k);

    // The bottom panel.
    DrawPixels(imgControlBand, x0, controlsY, screenWidth, 0, 0, 0, BlitBlend, std::min(k, 15));
    const Image& play = paused ? imgPlay : imgPause;
    DrawPixels(imgForward, forwardButtonX + x0, controlsY, BlitCopy, k);
    DrawPixels(imgBackward, backwardButtonX + x0, controlsY, BlitCopy, k);
    DrawPixels(play, playButtonX + x0, controlsY, BlitCopy, k);
    if (ui.playPressed)
        DrawPressed(play, playButtonX + x0);
    if (ui.nextPressed)
        DrawPressed(imgForward, forwardButtonX + x0);
    if (ui.prevPressed)
        DrawPressed(imgBackward, backwardButtonX + x0);

    int barX = volumeBarX + x0 / s;
    DrawUnits(imgVolumeBarOff, barX, volumeBarY, BlitKeyed, std::min(k, 20));
    int volume = std::clamp<int>(settings.musicVolume, 0, 100);
    int fill = imgVolumeBarOn.width * volume / 100;
    if (fill > 0)
        DrawUnits(imgVolumeBarOn, barX, volumeBarY, fill, 0, 0, 0, BlitKeyed, std::min(k, 30));
    int knobX
        = s == 2 ? 2 * (volumeBarX + fill - imgVolumeKnob.width / 4) : volumeBarX + fill - imgVolumeKnob.width / 2;
    ui.volumeKnobPixelX = knobX;
    DrawPixels(imgVolumeKnob, knobX + x0, volumeKnobY, BlitKeyed, k);

    ui.controlsAlpha = StepControlsFade(ui.controlsShown, k);
}

} // namespace kiv
