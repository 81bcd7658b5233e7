/*
 * Works out where everything on the screens goes and keeps the result in the shared layoutMetrics.
 * SetUpSizeClass runs first and picks the scale, the text sizes and the art sizes from the
 * display. ComputeLayout then places buttons, labels, bars and texts, and runs again when the
 * rotation or a picture changes. It reads the sizes of the skin and caption pictures, so these
 * must be loaded and rendered before it for the positions to fit them.
 */
#include "render/Layout.h"
#include "render/LanguagePictures.h"

#include "base/Log.h"
#include "render/Skin.h"
#include "settings/LanguageStrings.h"
#include "settings/Settings.h"

#include <algorithm>
#include <utility>

namespace kiv {

LayoutMetrics layoutMetrics;

namespace {

bool IsQuarterTurn(int32_t rotation)
{
    return rotation == 1 || rotation == 4;
}

int32_t W(const Image* image)
{
    return image ? image->width : 0;
}
int32_t H(const Image* image)
{
    return image ? image->height : 0;
}

// Where a label lands when it is centred in a button at x (units).
int32_t LabelX(int32_t buttonX, const Image& label)
{
    // The button is in units and the label in pixels, so only the button is scaled. At scale 2, a
    // button 60 wide at 30 with a label of 40 pixels gives 60 + (120 - 40) / 2 = 100. A label
    // wider than the button sticks out equally on both sides.
    return layoutMetrics.scale * buttonX + ((layoutMetrics.scale * layoutMetrics.buttonWidth - label.width) >> 1);
}
int32_t LabelY(const Image& label)
{
    return layoutMetrics.scale * (layoutMetrics.layoutHeight - 44)
        + ((layoutMetrics.scale * layoutMetrics.buttonHeight - label.height) >> 1);
}
int32_t Centred(const Image* picture)
{
    // A missing picture has width 0 and lands on the middle of the screen; one wider than the
    // screen gets a negative x.
    return (layoutMetrics.screenWidth - W(picture)) >> 1;
}

} // namespace

void SetUpSizeClass(int32_t displayWidth, int32_t displayHeight, int32_t rotation)
{
    layoutMetrics.screenWidth = displayWidth;
    layoutMetrics.screenHeight = displayHeight;
    layoutMetrics.displayRotation = layoutMetrics.layoutRotation = rotation;
    // The sizes are turned here so that the class below is chosen from the turned width. As
    // drawRotation becomes 0 while layoutRotation keeps the quarter turn, the first ComputeLayout
    // turns them back: 320 x 240 at code 1 is 240 x 320 here and 320 x 240 afterwards.
    if (IsQuarterTurn(rotation)) {
        std::swap(layoutMetrics.screenWidth, layoutMetrics.screenHeight);
        layoutMetrics.drawRotation = 0;
    } else {
        layoutMetrics.drawRotation = rotation;
    }

    // Longer and shorter side, the same in either orientation, so the art size and the page rows
    // need no recomputing when the display turns.
    const int32_t L = std::max(layoutMetrics.screenWidth, layoutMetrics.screenHeight),
                  S = std::min(layoutMetrics.screenWidth, layoutMetrics.screenHeight);
    if (layoutMetrics.screenWidth <= 320) {
        layoutMetrics.scale = 1;
        layoutMetrics.hiRes = 0;
        layoutMetrics.layoutWidth = layoutMetrics.screenWidth;
        layoutMetrics.layoutHeight = layoutMetrics.screenHeight;
        // 240 x 320 gives min(320 - 110, 240) = 210.
        layoutMetrics.artSize = std::min(L - 110, S);
        layoutMetrics.listRowHeight = 28;
        layoutMetrics.smallArtSize = 33;
        layoutMetrics.textSize = 13;
        layoutMetrics.captionTextSize = 15;
        layoutMetrics.folderRowHeight = 28;
    } else {
        layoutMetrics.scale = 2;
        layoutMetrics.hiRes = 1;
        layoutMetrics.layoutWidth = layoutMetrics.screenWidth / 2;
        layoutMetrics.layoutHeight = layoutMetrics.screenHeight / 2;
        layoutMetrics.artSize = std::min(L - 220, S);
        layoutMetrics.listRowHeight = 56;
        layoutMetrics.smallArtSize = 66;
        layoutMetrics.textSize = 26;
        layoutMetrics.captionTextSize = 30;
        layoutMetrics.folderRowHeight = 56;
    }
    // The formula above leaves only 130 on this square screen; this makes it 210.
    if (layoutMetrics.screenWidth == 240 && layoutMetrics.screenHeight == 240)
        layoutMetrics.artSize += 80;
    // Kept because the browser metrics below must not grow with the full-screen album setting.
    const int32_t unoverriddenArtSize = layoutMetrics.artSize;
    if (settings.fullScreenAlbum)
        layoutMetrics.artSize = S;
    layoutMetrics.square320 = layoutMetrics.screenWidth == 320 && layoutMetrics.screenHeight == 320;
    if (layoutMetrics.square320) {
        layoutMetrics.layoutWidth = 320;
        layoutMetrics.layoutHeight = 320;
    }

    // An art size of 210 at scale 1 gives 184 here, then a side width of 80 and a band height of
    // 220.
    layoutMetrics.browserArtSize = unoverriddenArtSize - (layoutMetrics.scale == 2 ? 52 : 26);
    layoutMetrics.browserSideWidth = layoutMetrics.browserArtSize / 2 - 12;
    layoutMetrics.browserBandHeight = unoverriddenArtSize + 10;
    layoutMetrics.tapZoneLeftX = layoutMetrics.layoutWidth / 3;
    // Subtracting the same third keeps both outer zones equal and leaves the rounding to the
    // middle: 320 gives 106, 108 and 106.
    layoutMetrics.tapZoneRightX = layoutMetrics.layoutWidth - layoutMetrics.layoutWidth / 3;
    layoutMetrics.tapZoneTopY = layoutMetrics.layoutHeight / 3;
    layoutMetrics.tapZoneBottomY = layoutMetrics.layoutHeight - layoutMetrics.layoutHeight / 3;
    // 320 / 28 and 640 / 56 are both 11, so either class gets 9 rows.
    layoutMetrics.listPageRows = L / layoutMetrics.listRowHeight - 2;
    LogDebug("ALmaximum %d", layoutMetrics.listPageRows);
}

void ComputeLayout(const LayoutPictures& shown)
{
    // Codes 1 and 4 share one orientation, so going from one to the other keeps the sizes.
    if (layoutMetrics.drawRotation != layoutMetrics.layoutRotation
        && !(IsQuarterTurn(layoutMetrics.drawRotation) && IsQuarterTurn(layoutMetrics.layoutRotation))) {
        std::swap(layoutMetrics.screenWidth, layoutMetrics.screenHeight);
        std::swap(layoutMetrics.layoutWidth, layoutMetrics.layoutHeight);
    }
    // Recorded after the comparison, so that a second call with the same rotation does not swap
    // again.
    layoutMetrics.layoutRotation = layoutMetrics.drawRotation;

    // Read after the swap. Wu and Hu are units, Wp and Hp pixels.
    const int32_t Wu = layoutMetrics.layoutWidth, Hu = layoutMetrics.layoutHeight, Wp = layoutMetrics.screenWidth,
                  Hp = layoutMetrics.screenHeight, s = layoutMetrics.scale;
    const int32_t bw = layoutMetrics.buttonWidth;
    layoutMetrics.outerLeftButtonX = 10;
    layoutMetrics.innerLeftButtonX = 30;
    layoutMetrics.middleButtonX = (Wu - bw) >> 1;
    layoutMetrics.innerRightButtonX = Wu - bw - 30;
    layoutMetrics.outerRightButtonX = Wu - bw - 10;
    layoutMetrics.buttonRowY = Hu - 44;
    layoutMetrics.okLabelX = LabelX(30, imgOkLabel);
    layoutMetrics.okLabelY = LabelY(imgOkLabel);
    layoutMetrics.cancelLabelX = LabelX(Wu - bw - 30, imgCancelLabel);
    layoutMetrics.cancelLabelOuterX = LabelX(Wu - bw - 10, imgCancelLabel);
    layoutMetrics.cancelLabelY = LabelY(imgCancelLabel);
    layoutMetrics.quitLabelX = LabelX(Wu - bw - 10, imgQuitLabel);
    layoutMetrics.quitLabelY = LabelY(imgQuitLabel);
    layoutMetrics.ellipsisLabelX = LabelX((Wu - bw) >> 1, imgEllipsisLabel);
    layoutMetrics.ellipsisLabelY = LabelY(imgEllipsisLabel);
    layoutMetrics.nowPlayingLabelX = LabelX((Wu - bw) >> 1, imgNowPlayingLabel);
    layoutMetrics.nowPlayingLabelY = LabelY(imgNowPlayingLabel);
    layoutMetrics.clockCenterX = Wu >> 1;
    layoutMetrics.statusIconX = Wu - 22;
    layoutMetrics.batteryX = Wu - 19;
    layoutMetrics.bannerY = Hu - 13;
    layoutMetrics.bottomBandY = Hu - 50;
    layoutMetrics.controlsY = (Hu - 50) * s;
    layoutMetrics.playButtonX = (Wp - imgPlay.width) / 2;
    layoutMetrics.backwardButtonX = int32_t(1.5 * imgBackward.width);
    // Mirrors the backward button when both pictures are equally wide: with 40 pixels on a 240
    // screen they start at 60 and 140, each 60 from its edge.
    layoutMetrics.forwardButtonX = int32_t(Wp - 2.5 * imgForward.width);
    layoutMetrics.volumeBarX = (Wu - imgVolumeBarOn.width) >> 1;
    layoutMetrics.volumeBarY = Hu - 14;
    // The bar's picture size counts as units and is scaled, the knob's is pixels. At scale 2, a
    // bar 8 high and a knob 20 high give (16 - 20) >> 1 = -2, so the knob starts 2 pixels above
    // the bar.
    layoutMetrics.volumeKnobY = ((s * imgVolumeBarOn.height - imgVolumeKnob.height) >> 1) + s * (Hu - 14);
    layoutMetrics.positionBarX = (Wu - imgPositionBarOn.width) >> 1;
    // The band's height in units. The position bar is centred in a strip of that height starting
    // 16 units below the band; repeatShuffleY does the same in pixels.
    const int32_t b = imgInfoBand.height / s;
    layoutMetrics.positionBarY = b + 16 + ((b - imgPositionBarOn.height) >> 1);
    layoutMetrics.positionKnobY
        = ((s * imgPositionBarOn.height - imgPositionKnob.height) >> 1) + s * layoutMetrics.positionBarY;
    layoutMetrics.repeatShuffleY = imgInfoBand.height + 16 * s + ((imgInfoBand.height - imgRepeat.height) >> 1);
    layoutMetrics.repeatX = 0;
    layoutMetrics.repeatCellWidth = imgRepeat.width >> 1;
    layoutMetrics.shuffleCellWidth = imgShuffle.width >> 1;
    // Half the picture is one cell, so a single cell ends at the right edge.
    layoutMetrics.shuffleX = Wp - (imgShuffle.width >> 1);

    const Image* art = shown.art ? shown.art : &imgNoArt;
    layoutMetrics.artX = (Wp - W(art)) >> 1;
    // The art stands on the control band; when it is too tall for that it starts at the top edge
    // instead.
    layoutMetrics.artY = std::max(0, Hp - imgControlBand.height - H(art));
    layoutMetrics.reflectionY = H(art) + layoutMetrics.artY;
    layoutMetrics.titleX = Centred(shown.titleText);
    layoutMetrics.titleFullX = Centred(shown.titleTextFull);
    layoutMetrics.albumX = Centred(shown.albumText);
    layoutMetrics.artistX = Centred(shown.artistText);
    layoutMetrics.trackCountX = Centred(shown.trackCountText);
    layoutMetrics.browserAlbumX = Centred(shown.browserAlbumText);
    layoutMetrics.browserArtistX = Centred(shown.browserArtistText);
    // Right-aligned: the text ends 6 units before the position bar, so its x depends on the
    // current text width. The remaining time starts 5 units after the bar and needs no width.
    layoutMetrics.elapsedTextX = s * (layoutMetrics.positionBarX - 6) - W(shown.elapsedText);
    layoutMetrics.remainingTextX = s * (imgPositionBarOn.width + layoutMetrics.positionBarX + 5);
}

} // namespace kiv
