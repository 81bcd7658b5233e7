/*
 * Draws the top and bottom panels of now playing over whatever body is already there. One fade
 * level, read at the start, serves the whole call, with lower caps for the bands and the volume
 * bar. At the end the fade is stepped, and the volume knob's place is left in the UI state for the
 * pen code.
 */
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
    // Centres the highlight on the button, also when it is the larger picture: 60 pixels on a
    // 40-pixel button start 10 to the left.
    DrawPixels(imgPressed, buttonX + (button.width - imgPressed.width) / 2,
        layoutMetrics.controlsY + (button.height - imgPressed.height) / 2, BlitCopy, 32);
}

} // namespace

void DrawNowPlayingControls(int x0)
{
    UiState& ui = uiState;
    if (x0 <= -layoutMetrics.screenWidth)
        return;
    const int k = ui.controlsAlpha;
    // Once faded out, the panels skip everything, including the fade step and the knob's position.
    if (!ui.controlsShown && k == 0)
        return;
    const int s = layoutMetrics.scale;
    const int T = imgInfoBand.height;

    // The top panel.
    DrawPixels(imgInfoBand, x0, 16 * s, BlitBlend, std::min(k, 20));
    int textsHeight = imgArtistText.height + imgTitleText.height + imgAlbumText.height;
    // The three texts are centred as one block: 45 pixels in a band of 60 start 7 down. A block
    // taller than the band starts at its top.
    int y = 16 * s + std::max(0, (T - textsHeight) / 2);
    DrawPixels(imgArtistText, layoutMetrics.artistX + x0, y, BlitKeyed, k);
    y += imgArtistText.height;
    DrawPixels(imgTitleText, layoutMetrics.titleX + x0, y, BlitKeyed, k);
    y += imgTitleText.height;
    DrawPixels(imgAlbumText, layoutMetrics.albumX + x0, y, BlitKeyed, k);

    // One picture holds both corner buttons: columns 0 to 36 are the left one, and the 33 from
    // column 37 the right one.
    DrawUnits(imgTopButtons, x0 / s, 21, 37, 0, 0, 0, BlitKeyed, k);
    // With the track list up, the small art takes the right button's place, at full level whatever
    // the fade.
    if (ui.trackListShown)
        DrawPixels(nowPlayingArt.artLoaded ? nowPlayingArt.imgArtSmall : imgNoArtSmall,
            layoutMetrics.screenWidth - 36 * s + x0, 21 * s, BlitCopy, 32);
    else
        DrawUnits(imgTopButtons, layoutMetrics.layoutWidth - 36 + x0 / s, 21, 33, 0, 37, 0, BlitKeyed, k);

    // The bottom panel.
    DrawPixels(
        imgControlBand, x0, layoutMetrics.controlsY, layoutMetrics.screenWidth, 0, 0, 0, BlitBlend, std::min(k, 15));
    // The button shows what a tap will do: play while paused, pause while playing.
    const Image& play = playback.paused ? imgPlay : imgPause;
    DrawPixels(imgForward, layoutMetrics.forwardButtonX + x0, layoutMetrics.controlsY, BlitCopy, k);
    DrawPixels(imgBackward, layoutMetrics.backwardButtonX + x0, layoutMetrics.controlsY, BlitCopy, k);
    DrawPixels(play, layoutMetrics.playButtonX + x0, layoutMetrics.controlsY, BlitCopy, k);
    if (ui.playPressed)
        DrawPressed(play, layoutMetrics.playButtonX + x0);
    if (ui.nextPressed)
        DrawPressed(imgForward, layoutMetrics.forwardButtonX + x0);
    if (ui.prevPressed)
        DrawPressed(imgBackward, layoutMetrics.backwardButtonX + x0);

    int barX = layoutMetrics.volumeBarX + x0 / s;
    DrawUnits(imgVolumeBarOff, barX, layoutMetrics.volumeBarY, BlitKeyed, std::min(k, 20));
    int volume = std::clamp<int>(settings.musicVolume, 0, 100);
    // The clamp above keeps the fill within the picture; a bar 120 wide at volume 50 is filled to
    // 60.
    int fill = imgVolumeBarOn.width * volume / 100;
    if (fill > 0)
        DrawUnits(imgVolumeBarOn, barX, layoutMetrics.volumeBarY, fill, 0, 0, 0, BlitKeyed, std::min(k, 30));
    // Centres the knob on the end of the fill, in pixels. With the bar at 50, a fill of 60 and a
    // knob 20 wide, scale 2 gives 2 * (110 - 5) = 210, and so a centre at 220.
    int knobX = s == 2 ? 2 * (layoutMetrics.volumeBarX + fill - imgVolumeKnob.width / 4)
                       : layoutMetrics.volumeBarX + fill - imgVolumeKnob.width / 2;
    // Stored without x0, so a slide does not move the place where GrabVolumeKnob looks.
    ui.volumeKnobPixelX = knobX;
    DrawPixels(imgVolumeKnob, knobX + x0, layoutMetrics.volumeKnobY, BlitKeyed, k);

    ui.controlsAlpha = StepControlsFade(ui.controlsShown, k);
}

} // namespace kiv
