/*
 * Draws the now-playing body at a horizontal shift and then lays the control panels over it. The
 * body is either the track list picture, with its held row and play mark, or the art with the
 * details fading in and out on top. Drawing also changes shared state: it steps the details fade
 * and stores the position knob's place, where the pen code later looks for it.
 */
#include "ui/NowPlaying.h"

#include "library/PlayPosition.h"
#include "media/NowPlayingArt.h"
#include "player/PlaybackState.h"
#include "render/Layout.h"
#include "render/Skin.h"
#include "settings/Settings.h"
#include "ui/Fades.h"
#include "ui/NowPlayingControls.h"
#include "ui/ScreenDraw.h"
#include "ui/TimeTexts.h"
#include "ui/TrackListPicture.h"
#include "ui/TrackTexts.h"
#include "ui/UiState.h"

#include <algorithm>

namespace kiv {

namespace {

void DrawTrackListBody(int x0)
{
    const UiState& ui = uiState;
    const int s = layoutMetrics.scale;
    const int T = imgInfoBand.height;
    const int R = layoutMetrics.listRowHeight;
    // The band height is already in pixels; the offset and the 32 are units and need scaling.
    int listY = T + s * (ui.trackListScroll + 32);
    // Rows scrolled up pass under the top panel and end at its lower edge:
    // they never show through the status bar above it.
    const int clipTop = 16 * s + T;
    // The number of picture rows hidden under the panel. With T = 60, scale 1 and offset -50,
    // listY is 42 and clipTop 76, so 34 rows are skipped and drawing starts at 76.
    const int hidden = std::max(0, clipTop - listY);
    if (hidden < imgTrackList.height)
        DrawPixels(imgTrackList, x0, listY + hidden, 0, imgTrackList.height - hidden, 0, hidden, BlitCopy, 32);

    if (ui.trackRowHeld) {
        // The list's background colour is the key: the text stays and the
        // background turns blue.
        const PixelRect& row = ui.trackRowRect;
        const int fillTop = std::max(row.top, clipTop);
        if (fillTop < row.bottom)
            FillPixels(brushBlue, row.left + x0, fillTop, row.right + x0, row.bottom, 32);
        const int top = std::max(fillTop, listY);
        // The source row is the screen row minus the list's top, so the redrawn text falls exactly
        // on the text already there, even when the panel cuts the row.
        const int sy = top - listY;
        const int h = std::min(row.bottom, row.top + R) - top;
        if (h > 0 && sy < imgTrackList.height)
            DrawPixels(imgTrackList, x0, top, 0, h, 0, sy, BlitKeyed, 32);
    }

    if (playPosition.currentRow >= 0) {
        const Image& mark = playback.paused ? imgPausedMark : imgPlayingMark;
        // Both branches put the mark 37 units below the band plus the scrolled rows, 74 pixels at
        // scale 2. Row 2 with T = 60, R = 30, scale 1 and no scrolling gives 157.
        const int markY = s == 2 ? T + playPosition.currentRow * R + 2 * ui.trackListScroll + 74
                                 : T + playPosition.currentRow * R + ui.trackListScroll + 37;
        // The mark is not clipped like the rows; it disappears whole once its top passes under the
        // panel.
        if (markY >= clipTop)
            DrawUnitsAtPixels(mark, (s == 2 ? 46 : 18) + x0, markY, BlitCopy, 32);
    }
}

void DrawDetails(int x0)
{
    UiState& ui = uiState;
    const int s = layoutMetrics.scale;
    const int T = imgInfoBand.height;
    const int d = ui.detailsAlpha;
    if (d > 0) {
        // The backing stops at level 14 while the controls on it go up to d, so it stays fainter
        // than they are.
        FillPixels(brushBlack, x0, T + 16 * s, layoutMetrics.screenWidth, 2 * T + 16 * s, std::min(d, 14));
        DrawPixels(imgRepeat, layoutMetrics.repeatX + x0, layoutMetrics.repeatShuffleY, layoutMetrics.repeatCellWidth,
            0, settings.repeatAlbum ? layoutMetrics.repeatCellWidth : 0, 0, BlitKeyed, d);
        DrawPixels(imgShuffle, layoutMetrics.shuffleX + x0, layoutMetrics.repeatShuffleY,
            layoutMetrics.shuffleCellWidth, 0, settings.playShuffle ? layoutMetrics.shuffleCellWidth : 0, 0, BlitKeyed,
            d);

        int barX = layoutMetrics.positionBarX + x0 / s;
        DrawUnits(imgPositionBarOff, barX, layoutMetrics.positionBarY, BlitKeyed, std::min(d, 20));
        int barWidth = imgPositionBarOn.width;
        int fill;
        int knob;
        if (ui.seekDragging) {
            // During a drag the fill ends at the knob's left edge. Near the start of the bar that
            // is negative, and the test below then draws no fill.
            knob = ui.seekKnobX;
            fill = knob - layoutMetrics.positionBarX;
        } else {
            fill = 0;
            // Guards the division and keeps negative values out of the unsigned arithmetic. A
            // 200-unit bar at 90 of 240 seconds is filled to 75.
            if (playback.durationSeconds > 0 && playback.positionSeconds > 0)
                fill
                    = int(uint64_t(barWidth) * uint32_t(playback.positionSeconds) / uint32_t(playback.durationSeconds));
            // A position reported past the end keeps the knob on the bar.
            fill = std::min(fill, barWidth);
            // Centres the knob on the end of the fill; its width is in pixels, hence the scale in
            // the divisor.
            knob = layoutMetrics.positionBarX + fill - imgPositionKnob.width / (2 * s);
        }
        if (fill > 0)
            DrawUnits(imgPositionBarOn, barX, layoutMetrics.positionBarY, fill, 0, 0, 0, BlitKeyed, d);
        // Kept in units and without the slide's shift, as GrabPositionKnob compares it with pen
        // positions.
        ui.positionKnobX = knob;
        DrawPixels(imgPositionKnob, s * knob + x0, layoutMetrics.positionKnobY, BlitKeyed, d);

        DrawPixels(
            imgTrackCountText, layoutMetrics.trackCountX + x0, 2 * T + 15 * s - imgTrackCountText.height, BlitKeyed, d);
        // Centres the times vertically in the band under the top panel.
        int timeY = T + 16 * s + (T - imgElapsedText.height) / 2;
        DrawPixels(imgElapsedText, layoutMetrics.elapsedTextX + x0, timeY, BlitKeyed, d);
        DrawPixels(imgRemainingText, layoutMetrics.remainingTextX + x0, timeY, BlitKeyed, d);
    }
    ui.detailsAlpha = StepDetailsFade(ui.detailsShown, d);
}

void DrawArtBody(int x0)
{
    // The art loader places the art it loaded; the layout places the
    // stand-in.
    const NowPlayingArt& loaded = nowPlayingArt;
    if (loaded.artLoaded) {
        DrawPixels(loaded.imgArt, loaded.artX + x0, loaded.artY, BlitCopy, 32);
        DrawPixels(loaded.imgArtReflection, loaded.artX + x0, loaded.reflectionY, BlitCopy, 32);
    } else {
        DrawPixels(imgNoArt, layoutMetrics.artX + x0, layoutMetrics.artY, BlitCopy, 32);
        DrawPixels(loaded.imgArtReflection, layoutMetrics.artX + x0, layoutMetrics.reflectionY, BlitCopy, 32);
    }
    // Hidden details are drawn until their level reaches 0, because the fade is stepped inside
    // DrawDetails.
    if (uiState.detailsShown || uiState.detailsAlpha > 0)
        DrawDetails(x0);
}

} // namespace

void DrawNowPlaying(int x0)
{
    if (x0 <= -layoutMetrics.screenWidth)
        return;
    if (uiState.trackListShown)
        DrawTrackListBody(x0);
    else
        DrawArtBody(x0);
    DrawNowPlayingControls(x0);
}

} // namespace kiv
