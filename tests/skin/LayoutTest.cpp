/*
 * Checks the sizes and positions that the layout code writes into global variables. SetUpSizeClass
 * chooses the scale and base sizes from a display's width, height and rotation; ComputeLayout then
 * works out positions from these, from drawRotation and from the sizes of the pictures, so it has
 * to run second. Pictures count here by width and height alone, which is why the tests fill in
 * only those fields. The results stay in the globals from one call to the next, and some tests
 * rely on that.
 */
#include "render/LanguagePictures.h"
#include "render/Layout.h"
#include "media/ArtHooks.h"
#include "media/NowPlayingArt.h"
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
    void SetUp() override
    {
        settings = Settings();
        // Leaves the labels without a size; the button test expects them to centre as 0 x 0.
        for (Image* label : { &imgOkLabel, &imgCancelLabel, &imgQuitLabel, &imgEllipsisLabel, &imgNowPlayingLabel })
            DestroyImage(*label);
    }
    void TearDown() override
    {
        settings = Settings();
        // The row height at scale 1; a test that ended at scale 2 would leave 56 behind.
        folderRowHeight = 28;
        imgButton = Image();
    }
};

} // namespace

TEST_F(LayoutTest, SizeClassesOfTheCommonDisplays)
{
    // Layout width and height are in units, but art and row sizes are in screen pixels: at 480 x
    // 640 the scale is 2, the layout stays 240 x 320 and a row of 28 becomes 56.
    struct Case {
        int width, height;
        bool fullScreenAlbum;
        int scale;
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
        // Has to be set before SetUpSizeClass, which takes it into account for artSize.
        settings.fullScreenAlbum = c.fullScreenAlbum;
        SetUpSizeClass(c.width, c.height, 0);
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " full " << c.fullScreenAlbum);
        EXPECT_EQ(scale, c.scale);
        EXPECT_EQ(hiRes, c.scale == 2 ? 1 : 0);
        EXPECT_EQ(layoutWidth, c.layoutWidth);
        EXPECT_EQ(layoutHeight, c.layoutHeight);
        EXPECT_EQ(artSize, c.artSize);
        EXPECT_EQ(listRowHeight, c.listRowHeight);
        EXPECT_EQ(listPageRows, c.listPageRows);
        EXPECT_EQ(browserArtSize, c.browserArtSize);
        EXPECT_EQ(browserSideWidth, c.browserArtSize / 2 - 12);
        EXPECT_EQ(square320, c.square320);
        EXPECT_EQ(folderRowHeight, 28 * c.scale);
        EXPECT_EQ(smallArtSize, 33 * c.scale);
        EXPECT_EQ(textSize, 13 * c.scale);
        EXPECT_EQ(captionTextSize, 15 * c.scale);
        EXPECT_EQ(tapZoneLeftX, c.layoutWidth / 3);
        // The order of the integer division matters: 320 - 320 / 3 is 214, while 2 * 320 / 3 would
        // give 213.
        EXPECT_EQ(tapZoneBottomY, c.layoutHeight - c.layoutHeight / 3);
    }
}

TEST_F(LayoutTest, QuarterTurnsExchangeTheSizes)
{
    settings.fullScreenAlbum = 0;
    SetUpSizeClass(240, 320, 0);
    ComputeLayout();
    struct Step {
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
    // Each row goes on from the rotation the row before left. Going from 0 to 1 exchanges width
    // and height, 1 to 4 does not, 4 to 0 exchanges them back, and repeating 0 changes nothing.
    for (const Step& step : steps) {
        drawRotation = step.drawRotation;
        ComputeLayout();
        EXPECT_EQ(screenWidth, step.screenWidth) << step.drawRotation;
        EXPECT_EQ(screenHeight, step.screenHeight);
        EXPECT_EQ(layoutWidth, step.layoutWidth);
        EXPECT_EQ(layoutHeight, step.layoutHeight);
        EXPECT_EQ(layoutRotation, step.drawRotation);
        // Both are measured from the far edge, so they move with the turn: the band from 270 to
        // 190, the icon from 218 to 298.
        EXPECT_EQ(bottomBandY, step.layoutHeight - 50);
        EXPECT_EQ(statusIconX, step.layoutWidth - 22);
    }
}

TEST_F(LayoutTest, StartingTurnedLaysOutTheCurrentOrientation)
{
    // A 320 x 240 panel turned by a quarter: the mode reads 320 x 240.
    SetUpSizeClass(320, 240, 1);
    // The sizes are first kept upright, 240 x 320, with layoutRotation still at the panel's
    // quarter turn. As drawRotation is 0, the next ComputeLayout sees a quarter's difference and
    // exchanges them to 320 x 240. Until then they do not match the display.
    EXPECT_EQ(displayRotation, 1);
    EXPECT_EQ(layoutRotation, 1);
    EXPECT_EQ(drawRotation, 0);
    EXPECT_EQ(screenWidth, 240);
    EXPECT_EQ(screenHeight, 320);
    ComputeLayout();
    EXPECT_EQ(screenWidth, 320);
    EXPECT_EQ(screenHeight, 240);
    EXPECT_EQ(layoutRotation, 0);
    // A half turn is no quarter: nothing is exchanged.
    SetUpSizeClass(240, 320, 2);
    EXPECT_EQ(drawRotation, 2);
    ComputeLayout();
    EXPECT_EQ(screenWidth, 240);
}

TEST_F(LayoutTest, ButtonMetricsFollowTheButtonPicture)
{
    SetUpSizeClass(240, 320, 0);
    imgButton.width = 192;
    imgButton.height = 36;
    buttonWidth = imgButton.width / 3;
    buttonHeight = imgButton.height;
    ComputeLayout();
    EXPECT_EQ(buttonWidth, 64);
    // The row is symmetric about the middle: 240 - 10 - 64 = 166 for the outer right button, 240 -
    // 30 - 64 = 146 for the inner one and (240 - 64) / 2 = 88 for the middle one.
    EXPECT_EQ(outerLeftButtonX, 10);
    EXPECT_EQ(innerLeftButtonX, 30);
    EXPECT_EQ(middleButtonX, 88);
    EXPECT_EQ(innerRightButtonX, 146);
    EXPECT_EQ(outerRightButtonX, 166);
    EXPECT_EQ(buttonRowY, 276);
    // Labels without pictures centre as 0 x 0.
    EXPECT_EQ(okLabelX, 30 + 32);
    EXPECT_EQ(quitLabelX, 166 + 32);
    EXPECT_EQ(quitLabelY, 276 + 18);

    SetUpSizeClass(480, 640, 0);
    ComputeLayout();
    EXPECT_EQ(controlsY, 540);
    // At scale 2 labels are placed in screen pixels while the buttons stay in units: 2 * (88 + 32)
    // = 240 is the middle of the 480 pixel screen.
    EXPECT_EQ(nowPlayingLabelX, 2 * 88 + 64);
    EXPECT_EQ(okLabelY, 2 * 276 + 36);
}

TEST_F(LayoutTest, TheArtIsPlacedOnTheControlBand)
{
    SetUpSizeClass(240, 320, 0);
    imgControlBand.width = 320;
    imgControlBand.height = 50;
    imgNoArt.width = imgNoArt.height = 240;
    ComputeLayout(LayoutPictures {}); // no art loaded
    // The placeholder's size is used. The band starts at 320 - 50 = 270, so a picture 240 high
    // stands on it from 30.
    EXPECT_EQ(artX, 0);
    EXPECT_EQ(artY, 30);
    EXPECT_EQ(reflectionY, 270);
    Image art;
    art.width = 200;
    art.height = 300; // taller than there is room for
    LayoutPictures shown;
    shown.art = &art;
    ComputeLayout(shown);
    // Centred: (240 - 200) / 2 = 20. Standing on the band it would start at 270 - 300 = -30, so
    // the top is held at 0 and the reflection moves down to 300.
    EXPECT_EQ(artX, 20);
    EXPECT_EQ(artY, 0);
    EXPECT_EQ(reflectionY, 300);
    EXPECT_EQ(artSize, 240);
    // Put back here, as TearDown resets only the button picture.
    imgNoArt = Image();
    imgControlBand = Image();
}
