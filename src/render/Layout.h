#pragma once

#include "render/Image.h"

#include <cstdint>

// The display's size class, the rotation state and the layout metrics the
// screens draw and hit-test with. Positions are layout units (one unit is
// `scale` pixels) unless the comment says pixels.
namespace kiv {

struct LayoutMetrics {
    // Rotation state, in the display driver's codes 0, 1 (90), 2 and 4 (270).
    int32_t displayRotation = 0; // the display's current orientation
    int32_t drawRotation = 0; // passed to every drawing call
    int32_t layoutRotation = 0; // the drawRotation the sizes below are laid out for

    int32_t screenWidth = 0, screenHeight = 0; // pixels, turned with layoutRotation
    int32_t layoutWidth = 0, layoutHeight = 0; // units

    // The size class, fixed at start.
    int32_t scale = 1;
    uint8_t hiRes = 0; // the double-resolution skin files are loaded
    bool square320 = false;
    int32_t artSize = 0; // pixels
    int32_t listRowHeight = 28; // pixels
    int32_t folderRowHeight = 28; // pixels: the folder browser's rows
    int32_t smallArtSize = 33; // pixels
    int32_t textSize = 13; // font height, pixels
    int32_t captionTextSize = 15; // font height, pixels
    int32_t browserArtSize = 0, browserSideWidth = 0, browserBandHeight = 0;
    int32_t tapZoneLeftX = 0, tapZoneRightX = 0, tapZoneTopY = 0, tapZoneBottomY = 0;
    int32_t listPageRows = 0;

    // From the skin: one cell of the button picture.
    int32_t buttonWidth = 0, buttonHeight = 0;

    // Computed by ComputeLayout.
    int32_t outerLeftButtonX = 0, innerLeftButtonX = 0, middleButtonX = 0, innerRightButtonX = 0, outerRightButtonX = 0;
    int32_t buttonRowY = 0;
    int32_t okLabelX = 0, okLabelY = 0, cancelLabelX = 0, cancelLabelOuterX = 0, cancelLabelY = 0; // pixels
    int32_t quitLabelX = 0, quitLabelY = 0, ellipsisLabelX = 0, ellipsisLabelY = 0; // pixels
    int32_t nowPlayingLabelX = 0, nowPlayingLabelY = 0; // pixels
    int32_t clockCenterX = 0, statusIconX = 0, batteryX = 0, bannerY = 0, bottomBandY = 0;
    int32_t controlsY = 0, playButtonX = 0, backwardButtonX = 0, forwardButtonX = 0; // pixels
    int32_t volumeBarX = 0, volumeBarY = 0;
    int32_t volumeKnobY = 0; // pixels
    int32_t positionBarX = 0, positionBarY = 0;
    int32_t positionKnobY = 0, repeatShuffleY = 0, repeatX = 0, repeatCellWidth = 0, shuffleCellWidth = 0,
            shuffleX = 0; // pixels
    int32_t artX = 0, artY = 0, reflectionY = 0; // pixels
    int32_t titleX = 0, titleFullX = 0, albumX = 0, artistX = 0, trackCountX = 0, browserAlbumX = 0,
            browserArtistX = 0; // pixels
    int32_t elapsedTextX = 0, remainingTextX = 0; // pixels

    bool operator==(const LayoutMetrics&) const = default;
};
extern LayoutMetrics layoutMetrics;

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
