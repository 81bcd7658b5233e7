/*
 * Checks the numbers of the layout without loading a skin. SetUpSizeClass derives scale, rows and
 * art sizes from the display, and ComputeLayout then places the elements and exchanges the sides
 * after a quarter turn. Both write the global layoutMetrics, which keeps its state from call to
 * call, so the order of calls within a test matters. Pictures are stood in for by images that have
 * a size but no pixels.
 */
#include "render/Layout.h"
#include "media/NowPlayingArt.h"
#include "render/LanguagePictures.h"
#include "render/Skin.h"
#include "settings/LanguageStrings.h"
#include "settings/Settings.h"
#include "ui/UiState.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kiv;

namespace {

class LayoutTest : public ::testing::Test {
protected:
    // Labels left by other tests would shift the label positions, so they are dropped and count as
    // 0 x 0.
    void SetUp() override
    {
        settings = Settings();
        for (Image* label : { &imgOkLabel, &imgCancelLabel, &imgQuitLabel, &imgEllipsisLabel, &imgNowPlayingLabel })
            DestroyImage(*label);
    }
    // Puts back the globals changed here; imgButton had only its numbers set, so replacing it
    // loses no plane.
    void TearDown() override
    {
        settings = Settings();
        layoutMetrics.folderRowHeight = 28;
        imgButton = Image();
    }
};

} // namespace

TEST_F(LayoutTest, SizeClassesOfTheCommonDisplays)
{
    struct Case {
        int width, height;
        bool fullScreenAlbum;
        int scale;
        // Layout sizes are in units before scaling: a 480 x 640 display has scale 2 and is laid
        // out as 240 x 320.
        int layoutWidth;
        int layoutHeight;
        int artSize;
        int listRowHeight;
        int listPageRows;
        int browserArtSize;
        bool square320;
    } cases[] = {
        { 240, 320, false, 1, 240, 320, 210, 28, 9, 184, false },
        { 240, 240, false, 1, 240, 240, 210, 28, 6, 184, false },
        { 480, 640, false, 2, 240, 320, 420, 56, 9, 368, false },
        { 320, 320, false, 1, 320, 320, 210, 28, 9, 184, true },
        // The full-screen art takes the shorter side; the browser keeps the
        // size from before.
        { 240, 320, true, 1, 240, 320, 240, 28, 9, 184, false },
        { 480, 640, true, 2, 240, 320, 480, 56, 9, 368, false },
    };
    for (const Case& c : cases) {
        settings.fullScreenAlbum = c.fullScreenAlbum;
        SetUpSizeClass(c.width, c.height, 0);
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " full " << c.fullScreenAlbum);
        EXPECT_EQ(layoutMetrics.scale, c.scale);
        EXPECT_EQ(layoutMetrics.hiRes, c.scale == 2 ? 1 : 0);
        EXPECT_EQ(layoutMetrics.layoutWidth, c.layoutWidth);
        EXPECT_EQ(layoutMetrics.layoutHeight, c.layoutHeight);
        EXPECT_EQ(layoutMetrics.artSize, c.artSize);
        EXPECT_EQ(layoutMetrics.listRowHeight, c.listRowHeight);
        EXPECT_EQ(layoutMetrics.listPageRows, c.listPageRows);
        EXPECT_EQ(layoutMetrics.browserArtSize, c.browserArtSize);
        // For 184 this gives 92 - 12 = 80, and for 368 it gives 184 - 12 = 172.
        EXPECT_EQ(layoutMetrics.browserSideWidth, c.browserArtSize / 2 - 12);
        EXPECT_EQ(layoutMetrics.square320, c.square320);
        EXPECT_EQ(layoutMetrics.folderRowHeight, 28 * c.scale);
        EXPECT_EQ(layoutMetrics.smallArtSize, 33 * c.scale);
        EXPECT_EQ(layoutMetrics.textSize, 13 * c.scale);
        EXPECT_EQ(layoutMetrics.captionTextSize, 15 * c.scale);
        EXPECT_EQ(layoutMetrics.tapZoneLeftX, c.layoutWidth / 3);
        // Subtracting the rounded third matters: 320 - 106 is 214, while 320 * 2 / 3 would give
        // 213.
        EXPECT_EQ(layoutMetrics.tapZoneBottomY, c.layoutHeight - c.layoutHeight / 3);
    }
}

TEST_F(LayoutTest, QuarterTurnsExchangeTheSizes)
{
    settings.fullScreenAlbum = 0;
    SetUpSizeClass(240, 320, 0);
    ComputeLayout();
    struct Step {
        // The steps build on one another: each starts from the rotation and sizes the previous one
        // left, so they cannot be reordered.
        int drawRotation;
        int screenWidth;
        int screenHeight;
        int layoutWidth;
        int layoutHeight;
    } steps[] = {
        { 1, 320, 240, 320, 240 }, // the album browser turns the drawing
        { 4, 320, 240, 320, 240 }, // a quarter to the other quarter: nothing
        { 0, 240, 320, 240, 320 },
        { 0, 240, 320, 240, 320 },
    };
    for (const Step& step : steps) {
        layoutMetrics.drawRotation = step.drawRotation;
        ComputeLayout();
        EXPECT_EQ(layoutMetrics.screenWidth, step.screenWidth) << step.drawRotation;
        EXPECT_EQ(layoutMetrics.screenHeight, step.screenHeight);
        EXPECT_EQ(layoutMetrics.layoutWidth, step.layoutWidth);
        EXPECT_EQ(layoutMetrics.layoutHeight, step.layoutHeight);
        // The rotation the sizes now belong to is remembered. That is why the last step, 0 after
        // 0, exchanges nothing.
        EXPECT_EQ(layoutMetrics.layoutRotation, step.drawRotation);
        EXPECT_EQ(layoutMetrics.bottomBandY, step.layoutHeight - 50);
        EXPECT_EQ(layoutMetrics.statusIconX, step.layoutWidth - 22);
    }
}

TEST_F(LayoutTest, StartingTurnedLaysOutTheCurrentOrientation)
{
    // A 320 x 240 panel turned by a quarter: the mode reads 320 x 240.
    SetUpSizeClass(320, 240, 1);
    EXPECT_EQ(layoutMetrics.displayRotation, 1);
    EXPECT_EQ(layoutMetrics.layoutRotation, 1);
    EXPECT_EQ(layoutMetrics.drawRotation, 0);
    // The size class stores the sides as if unturned, so the 320 x 240 that was passed in is held
    // as 240 x 320.
    EXPECT_EQ(layoutMetrics.screenWidth, 240);
    EXPECT_EQ(layoutMetrics.screenHeight, 320);
    ComputeLayout();
    EXPECT_EQ(layoutMetrics.screenWidth, 320);
    EXPECT_EQ(layoutMetrics.screenHeight, 240);
    // Drawing rotation 0 differs by a quarter from the stored 1, so ComputeLayout exchanged the
    // sides once and recorded 0.
    EXPECT_EQ(layoutMetrics.layoutRotation, 0);
    // A half turn is no quarter: nothing is exchanged.
    SetUpSizeClass(240, 320, 2);
    EXPECT_EQ(layoutMetrics.drawRotation, 2);
    ComputeLayout();
    EXPECT_EQ(layoutMetrics.screenWidth, 240);
}

TEST_F(LayoutTest, ButtonMetricsFollowTheButtonPicture)
{
    SetUpSizeClass(240, 320, 0);
    // Only the size is needed: three cells make 192 / 3 = 64 for one button.
    imgButton.width = 192;
    imgButton.height = 36;
    layoutMetrics.buttonWidth = imgButton.width / 3;
    layoutMetrics.buttonHeight = imgButton.height;
    ComputeLayout();
    EXPECT_EQ(layoutMetrics.buttonWidth, 64);
    EXPECT_EQ(layoutMetrics.outerLeftButtonX, 10);
    EXPECT_EQ(layoutMetrics.innerLeftButtonX, 30);
    EXPECT_EQ(layoutMetrics.middleButtonX, 88);
    EXPECT_EQ(layoutMetrics.innerRightButtonX, 146);
    // The row is symmetric: 166 + 64 = 230 leaves the same 10 pixels at the right as at the left,
    // and the middle button is at (240 - 64) / 2 = 88.
    EXPECT_EQ(layoutMetrics.outerRightButtonX, 166);
    EXPECT_EQ(layoutMetrics.buttonRowY, 276);
    // Labels without pictures centre as 0 x 0.
    EXPECT_EQ(layoutMetrics.okLabelX, 30 + 32);
    EXPECT_EQ(layoutMetrics.quitLabelX, 166 + 32);
    EXPECT_EQ(layoutMetrics.quitLabelY, 276 + 18);

    SetUpSizeClass(480, 640, 0);
    ComputeLayout();
    EXPECT_EQ(layoutMetrics.controlsY, 540);
    // The button is still 64 wide from above but is drawn doubled, so half of it is now 64, and
    // its place 88 doubles as well.
    EXPECT_EQ(layoutMetrics.nowPlayingLabelX, 2 * 88 + 64);
    EXPECT_EQ(layoutMetrics.okLabelY, 2 * 276 + 36);
}

TEST_F(LayoutTest, TheArtIsPlacedOnTheControlBand)
{
    SetUpSizeClass(240, 320, 0);
    imgControlBand.width = 320;
    imgControlBand.height = 50;
    imgNoArt.width = imgNoArt.height = 240;
    ComputeLayout(LayoutPictures {}); // no art loaded
    EXPECT_EQ(layoutMetrics.artX, 0);
    // The placeholder's size is used when there is no art: 320 - 50 - 240 = 30, and the reflection
    // follows at 30 + 240 = 270.
    EXPECT_EQ(layoutMetrics.artY, 30);
    EXPECT_EQ(layoutMetrics.reflectionY, 270);
    Image art;
    art.width = 200;
    art.height = 300; // taller than there is room for
    LayoutPictures shown;
    shown.art = &art;
    ComputeLayout(shown);
    // Centred across: (240 - 200) / 2 = 20.
    EXPECT_EQ(layoutMetrics.artX, 20);
    // 320 - 50 - 300 would be -30, so the top is held at 0 and the reflection moves to 300.
    EXPECT_EQ(layoutMetrics.artY, 0);
    EXPECT_EQ(layoutMetrics.reflectionY, 300);
    EXPECT_EQ(layoutMetrics.artSize, 240);
    // TearDown does not reset these two, so the test does it before the next one computes a
    // layout.
    imgNoArt = Image();
    imgControlBand = Image();
}
