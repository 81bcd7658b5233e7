#pragma once

#include "render/Image.h"

#include <cstdint>

// The display's size class, the rotation state and the layout metrics the
// screens draw and hit-test with. Positions are layout units (one unit is
// `scale` pixels) unless the comment says pixels.
namespace kiv {

// Rotation state, in the display driver's codes 0, 1 (90), 2 and 4 (270).
extern int32_t displayRotation; // the display's current orientation
extern int32_t drawRotation; // passed to every drawing call
extern int32_t layoutRotation; // the drawRotation the sizes below are laid out for

extern int32_t screenWidth, screenHeight; // pixels, turned with layoutRotation
extern int32_t layoutWidth, layoutHeight; // units

// The size class, fixed at start.
extern int32_t scale;
extern uint8_t hiRes; // the double-resolution skin files are loaded
extern bool square320;
extern int32_t artSize; // pixels
extern int32_t listRowHeight; // pixels
extern int32_t folderRowHeight; // pixels: the folder browser's rows
extern int32_t smallArtSize; // pixels
extern int32_t textSize; // font height, pixels
extern int32_t captionTextSize; // font height, pixels
extern int32_t browserArtSize, browserSideWidth, browserBandHeight;
extern int32_t tapZoneLeftX, tapZoneRightX, tapZoneTopY, tapZoneBottomY;
extern int32_t listPageRows;

// From the skin: one cell of the button picture.
extern int32_t buttonWidth, buttonHeight;

// Computed by ComputeLayout.
extern int32_t outerLeftButtonX, innerLeftButtonX, middleButtonX, innerRightButtonX, outerRightButtonX;
extern int32_t buttonRowY;
extern int32_t okLabelX, okLabelY, cancelLabelX, cancelLabelOuterX, cancelLabelY; // pixels
extern int32_t quitLabelX, quitLabelY, ellipsisLabelX, ellipsisLabelY; // pixels
extern int32_t nowPlayingLabelX, nowPlayingLabelY; // pixels
extern int32_t clockCenterX, statusIconX, batteryX, bannerY, bottomBandY;
extern int32_t controlsY, playButtonX, backwardButtonX, forwardButtonX; // pixels
extern int32_t volumeBarX, volumeBarY;
extern int32_t volumeKnobY; // pixels
extern int32_t positionBarX, positionBarY;
extern int32_t positionKnobY, repeatShuffleY, repeatX, repeatCellWidth, shuffleCellWidth, shuffleX; // pixels
extern int32_t artX, artY, reflectionY; // pixels
extern int32_t titleX, titleFullX, albumX, artistX, trackCountX, browserAlbumX, browserArtistX; // pixels
extern int32_t elapsedTextX, remainingTextX; // pixels

// The pictures other parts make that the layout centres or places, as they
// stand when the layout is computed. A missing one counts as 0 x 0; without
// art the default album picture is placed.
struct LayoutPictures {
    const Image* art = nullptr; // imgArt, when it is loaded
    const Image* titleText = nullptr;
    const Image* titleTextFull = nullptr;
    const Image* albumText = nullptr;
    const Image* artistText = nullptr;
    const Image* trackCountText = nullptr;
    const Image* browserAlbumText = nullptr;
    const Image* browserArtistText = nullptr;
    const Image* elapsedText = nullptr;
};

// Start-up: the display's mode and rotation as read, then the class
// metrics. "FullScreenAlbum" is read from the settings record.
void SetUpSizeClass(int32_t displayWidth, int32_t displayHeight, int32_t rotation);

// Turns the width/height pairs when drawRotation moved by a quarter since
// the last call, then recomputes every metric above.
void ComputeLayout(const LayoutPictures& shown = {});

} // namespace kiv
