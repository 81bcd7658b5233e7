#include "render/LanguagePictures.h"
#include "render/Layout.h"

#include "base/Log.h"
#include "render/Skin.h"
#include "settings/LanguageStrings.h"
#include "settings/Settings.h"

#include <algorithm>
#include <utility>

namespace kiv {

int32_t displayRotation = 0, drawRotation = 0, layoutRotation = 0;
int32_t screenWidth = 0, screenHeight = 0, layoutWidth = 0, layoutHeight = 0;
int32_t scale = 1;
uint8_t hiRes = 0;
bool square320 = false;
int32_t artSize = 0, listRowHeight = 28, folderRowHeight = 28, smallArtSize = 33, textSize = 13, captionTextSize = 15;
int32_t browserArtSize = 0, browserSideWidth = 0, browserBandHeight = 0;
int32_t tapZoneLeftX = 0, tapZoneRightX = 0, tapZoneTopY = 0, tapZoneBottomY = 0;
int32_t listPageRows = 0;
int32_t buttonWidth = 0, buttonHeight = 0;
int32_t outerLeftButtonX = 0, innerLeftButtonX = 0, middleButtonX = 0, innerRightButtonX = 0, outerRightButtonX = 0;
int32_t buttonRowY = 0;
int32_t okLabelX = 0, okLabelY = 0, cancelLabelX = 0, cancelLabelOuterX = 0, cancelLabelY = 0;
int32_t quitLabelX = 0, quitLabelY = 0, ellipsisLabelX = 0, ellipsisLabelY = 0;
int32_t nowPlayingLabelX = 0, nowPlayingLabelY = 0;
int32_t clockCenterX = 0, statusIconX = 0, batteryX = 0, bannerY = 0, bottomBandY = 0;
int32_t controlsY = 0, playButtonX = 0, backwardButtonX = 0, forwardButtonX = 0;
int32_t volumeBarX = 0, volumeBarY = 0, volumeKnobY = 0;
int32_t positionBarX = 0, positionBarY = 0;
int32_t positionKnobY = 0, repeatShuffleY = 0, repeatX = 0, repeatCellWidth = 0, shuffleCellWidth = 0, shuffleX = 0;
int32_t artX = 0, artY = 0, reflectionY = 0;
int32_t titleX = 0, titleFullX = 0, albumX = 0, artistX = 0, trackCountX = 0, browserAlbumX = 0, browserArtistX = 0;
int32_t elapsedTextX = 0, remainingTextX = 0;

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
    return scale * buttonX + ((scale * buttonWidth - label.width) >> 1);
}
int32_t LabelY(const Image& label)
{
    return scale * (layoutHeight - 44) + ((scale * buttonHeight - label.height) >> 1);
}
int32_t Centred(const Image* picture)
{
    return (screenWidth - W(picture)) >> 1;
}

} // namespace

void SetUpSizeClass(int32_t displayWidth, int32_t displayHeight, int32_t rotation)
{
    screenWidth = displayWidth;
    screenHeight = displayHeight;
    displayRotation = layoutRotation = rotation;
    if (IsQuarterTurn(rotation)) {
        std::swap(screenWidth, screenHeight);
        drawRotation = 0;
    } else {
        drawRotation = rotation;
    }

    const int32_t L = std::max(screenWidth, screenHeight), S = std::min(screenWidth, screenHeight);
    if (screenWidth <= 320) {
        scale = 1;
        hiRes = 0;
        layoutWidth = screenWidth;
        layoutHeight = screenHeight;
        artSize = std::min(L - 110, S);
        listRowHeight = 28;
        smallArtSize = 33;
        textSize = 13;
        captionTextSize = 15;
        folderRowHeight = 28;
    } else {
        scale = 2;
        hiRes = 1;
        layoutWidth = screenWidth / 2;
        layoutHeight = screenHeight / 2;
        artSize = std::min(L - 220, S);
        listRowHeight = 56;
        smallArtSize = 66;
        textSize = 26;
        captionTextSize = 30;
        folderRowHeight = 56;
    }
    if (screenWidth == 240 && screenHeight == 240)
        artSize += 80;
    const int32_t unoverriddenArtSize = artSize;
    if (settings.fullScreenAlbum)
        artSize = S;
    square320 = screenWidth == 320 && screenHeight == 320;
    if (square320) {
        layoutWidth = 320;
        layoutHeight = 320;
    }

    browserArtSize = unoverriddenArtSize - (scale == 2 ? 52 : 26);
    browserSideWidth = browserArtSize / 2 - 12;
    browserBandHeight = unoverriddenArtSize + 10;
    tapZoneLeftX = layoutWidth / 3;
    tapZoneRightX = layoutWidth - layoutWidth / 3;
    tapZoneTopY = layoutHeight / 3;
    tapZoneBottomY = layoutHeight - layoutHeight / 3;
    listPageRows = L / listRowHeight - 2;
    LogDebug("ALmaximum %d", listPageRows);
}

void ComputeLayout(const LayoutPictures& shown)
{
    if (drawRotation != layoutRotation && !(IsQuarterTurn(drawRotation) && IsQuarterTurn(layoutRotation))) {
        std::swap(screenWidth, screenHeight);
        std::swap(layoutWidth, layoutHeight);
    }
    layoutRotation = drawRotation;

    const int32_t Wu = layoutWidth, Hu = layoutHeight, Wp = screenWidth, Hp = screenHeight, s = scale;
    const int32_t bw = buttonWidth;
    outerLeftButtonX = 10;
    innerLeftButtonX = 30;
    middleButtonX = (Wu - bw) >> 1;
    innerRightButtonX = Wu - bw - 30;
    outerRightButtonX = Wu - bw - 10;
    buttonRowY = Hu - 44;
    okLabelX = LabelX(30, imgOkLabel);
    okLabelY = LabelY(imgOkLabel);
    cancelLabelX = LabelX(Wu - bw - 30, imgCancelLabel);
    cancelLabelOuterX = LabelX(Wu - bw - 10, imgCancelLabel);
    cancelLabelY = LabelY(imgCancelLabel);
    quitLabelX = LabelX(Wu - bw - 10, imgQuitLabel);
    quitLabelY = LabelY(imgQuitLabel);
    ellipsisLabelX = LabelX((Wu - bw) >> 1, imgEllipsisLabel);
    ellipsisLabelY = LabelY(imgEllipsisLabel);
    nowPlayingLabelX = LabelX((Wu - bw) >> 1, imgNowPlayingLabel);
    nowPlayingLabelY = LabelY(imgNowPlayingLabel);
    clockCenterX = Wu >> 1;
    statusIconX = Wu - 22;
    batteryX = Wu - 19;
    bannerY = Hu - 13;
    bottomBandY = Hu - 50;
    controlsY = (Hu - 50) * s;
    playButtonX = (Wp - imgPlay.width) / 2;
    backwardButtonX = int32_t(1.5 * imgBackward.width);
    forwardButtonX = int32_t(Wp - 2.5 * imgForward.width);
    volumeBarX = (Wu - imgVolumeBarOn.width) >> 1;
    volumeBarY = Hu - 14;
    volumeKnobY = ((s * imgVolumeBarOn.height - imgVolumeKnob.height) >> 1) + s * (Hu - 14);
    positionBarX = (Wu - imgPositionBarOn.width) >> 1;
    const int32_t b = imgInfoBand.height / s;
    positionBarY = b + 16 + ((b - imgPositionBarOn.height) >> 1);
    positionKnobY = ((s * imgPositionBarOn.height - imgPositionKnob.height) >> 1) + s * positionBarY;
    repeatShuffleY = imgInfoBand.height + 16 * s + ((imgInfoBand.height - imgRepeat.height) >> 1);
    repeatX = 0;
    repeatCellWidth = imgRepeat.width >> 1;
    shuffleCellWidth = imgShuffle.width >> 1;
    shuffleX = Wp - (imgShuffle.width >> 1);

    const Image* art = shown.art ? shown.art : &imgNoArt;
    artX = (Wp - W(art)) >> 1;
    artY = std::max(0, Hp - imgControlBand.height - H(art));
    reflectionY = H(art) + artY;
    titleX = Centred(shown.titleText);
    titleFullX = Centred(shown.titleTextFull);
    albumX = Centred(shown.albumText);
    artistX = Centred(shown.artistText);
    trackCountX = Centred(shown.trackCountText);
    browserAlbumX = Centred(shown.browserAlbumText);
    browserArtistX = Centred(shown.browserArtistText);
    elapsedTextX = s * (positionBarX - 6) - W(shown.elapsedText);
    remainingTextX = s * (imgPositionBarOn.width + positionBarX + 5);
}

} // namespace kiv
