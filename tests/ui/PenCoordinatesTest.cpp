/*
 * Follows a touch from the presented picture back to the layout point drawn under it. PenToLayout
 * is given just the point, so the plain tests pass it rotations, size and view through the globals
 * layoutMetrics and viewMode, and restore them at the end. The first test compares with a table of
 * worked answers, the second with pictures that FrameTurn has turned. The tests on TouchTest let
 * SetUpTouch choose the layout for a screen size, and one of them carries the point on through
 * PenDown and PenUp to the dialog.
 */
#include "TouchFixture.h"

#include "base/ViewMode.h"
#include "platform/display/FrameTurn.h"
#include "platform/display/PenCoordinates.h"
#include "render/Layout.h"
#include "render/Screen.h"
#include "ui/Touch.h"
#include "ui/UiState.h"

#include <gtest/gtest.h>

namespace kiv::test {
namespace {

TEST(PenToLayoutTest, TheDrawingFrameTurnsPenPointsBack)
{
    // When both rotations are 1, or both are 4, the turns cancel and the point comes back
    // unchanged. With 1 and 4 together they make a half turn, so (10, 20) on 320 x 240 becomes
    // (310, 220). The sixth case differs from the fourth only in its draw rotation yet expects
    // another answer, so that rotation counts outside the album browser too.
    struct Case {
        int displayRotation;
        bool browser;
        int drawRotation;
        int x, y;
        int wantX, wantY;
    };
    // W x H are the current layout size: 240 x 320 portrait, 320 x 240 turned.
    const Case cases[] = {
        { 0, false, 0, 10, 20, 10, 20 },
        { 0, true, 1, 10, 20, 320 - 20, 10 },
        { 0, true, 4, 10, 20, 20, 240 - 10 },
        { 1, false, 0, 10, 20, 20, 320 - 10 },
        { 4, false, 0, 10, 20, 20, 320 - 10 },
        { 1, false, 4, 10, 20, 240 - 20, 10 },
        { 1, true, 1, 10, 20, 10, 20 },
        { 4, true, 4, 10, 20, 10, 20 },
        { 1, true, 4, 10, 20, 320 - 10, 240 - 20 },
    };
    // These globals outlive a plain TEST, so they are saved here and put back after the loop. The
    // checks in between are EXPECT, because a failing ASSERT would return at once and skip the
    // restore.
    const int32_t savedW = layoutMetrics.layoutWidth, savedH = layoutMetrics.layoutHeight,
                  savedDisplay = layoutMetrics.displayRotation, savedDraw = layoutMetrics.drawRotation;
    const uint8_t savedView = viewMode;
    const bool savedSquare = layoutMetrics.square320;
    // On a 320 square screen pen points also grow by a third, which would upset the table.
    layoutMetrics.square320 = false;
    for (const Case& c : cases) {
        layoutMetrics.displayRotation = c.displayRotation;
        layoutMetrics.drawRotation = c.drawRotation;
        viewMode = c.browser ? AlbumBrowser : NowPlaying;
        const bool turned = c.browser;
        layoutMetrics.layoutWidth = turned ? 320 : 240;
        layoutMetrics.layoutHeight = turned ? 240 : 320;
        int x = c.x, y = c.y;
        PenToLayout(x, y);
        EXPECT_EQ(x, c.wantX) << c.displayRotation << " " << c.browser << " " << c.drawRotation;
        EXPECT_EQ(y, c.wantY) << c.displayRotation << " " << c.browser << " " << c.drawRotation;
    }
    layoutMetrics.layoutWidth = savedW;
    layoutMetrics.layoutHeight = savedH;
    layoutMetrics.displayRotation = savedDisplay;
    layoutMetrics.drawRotation = savedDraw;
    viewMode = savedView;
    layoutMetrics.square320 = savedSquare;
}

// Whatever the back end turns when it presents, a touch goes back through
// that turn and through the inverse of the pen table, so that the table
// lands it on the pixel drawn under the finger: the drawing frame's point
// that the drawing code puts at that back-buffer pixel (rotation 1 draws
// surface (x, y) at (y, H - 1 - x), rotation 4 at (W - 1 - y, x)).
TEST(PenToLayoutTest, ATouchOfTheTurnedPictureLandsOnWhatIsDrawnThere)
{
    struct Case {
        int displayRotation;
        int drawRotation; // not 0: the album browser
        int outputRotation;
    };
    const Case cases[] = { { 0, 0, 0 }, { 0, 1, 0 }, { 0, 4, 0 }, { 1, 0, 0 }, { 2, 0, 0 }, { 4, 0, 0 }, { 1, 1, 0 },
        { 4, 4, 0 }, { 1, 4, 0 }, { 4, 1, 0 }, { 2, 1, 0 }, { 1, 0, 1 }, { 1, 1, 1 }, { 4, 0, 4 } };
    const int32_t w = 240, h = 320;
    const int32_t savedW = layoutMetrics.layoutWidth, savedH = layoutMetrics.layoutHeight,
                  savedDisplay = layoutMetrics.displayRotation, savedDraw = layoutMetrics.drawRotation;
    const uint8_t savedView = viewMode;
    const bool savedSquare = layoutMetrics.square320;
    layoutMetrics.square320 = false;
    for (const Case& c : cases) {
        FrameTurn turn { w, h, c.displayRotation, c.drawRotation, c.outputRotation };
        layoutMetrics.displayRotation = c.displayRotation;
        layoutMetrics.drawRotation = c.drawRotation;
        viewMode = c.drawRotation ? AlbumBrowser : NowPlaying;
        layoutMetrics.layoutWidth = c.drawRotation ? h : w;
        layoutMetrics.layoutHeight = c.drawRotation ? w : h;
        // Two pictures whose pixels name their column and their row, turned
        // as presented.
        std::vector<uint16_t> columns(size_t(w) * h), rows(columns.size()), shownX(columns.size()),
            shownY(columns.size());
        // Pixel 4810 of a picture 240 wide holds column 10 and row 20. Once both pictures are
        // turned, the two values at one spot tell which back-buffer pixel ended up there.
        for (size_t i = 0; i < columns.size(); ++i) {
            columns[i] = uint16_t(i % w);
            rows[i] = uint16_t(i / w);
        }
        turn.TurnFrame(columns.data(), shownX.data());
        turn.TurnFrame(rows.data(), shownY.data());
        for (auto [px, py] : { std::pair { 10, 20 }, { 200, 31 }, { 57, 300 }, { 120, 160 } }) {
            // In a picture presented at 320 x 240, the point (57, 300) lies below the last row and
            // would index past the end.
            if (px >= turn.PresentedWidth() || py >= turn.PresentedHeight())
                continue;
            const size_t under = size_t(py) * size_t(turn.PresentedWidth()) + size_t(px);
            const int32_t bx = shownX[under], by = shownY[under];
            int32_t x = px, y = py;
            turn.PresentedToDisplay(x, y);
            PenToLayout(x, y);
            int32_t wantX = bx, wantY = by;
            // This undoes the drawing formula: at rotation 1, back-buffer pixel (10, 20) came from
            // x = 319 - 20 = 299 and y = 10.
            if (c.drawRotation == 1) {
                wantX = h - 1 - by;
                wantY = bx;
            } else if (c.drawRotation == 4) {
                wantX = by;
                wantY = w - 1 - bx;
            }
            const std::string where = std::to_string(c.displayRotation) + "/" + std::to_string(c.drawRotation) + "/"
                + std::to_string(c.outputRotation) + " at " + std::to_string(px) + "," + std::to_string(py);
            // One pixel of slack is needed because PenToLayout turns about the full size: the
            // first test wants 320 - 20 = 300 where the pixel drawn there is 299.
            EXPECT_NEAR(x, wantX, 1) << where;
            EXPECT_NEAR(y, wantY, 1) << where;
        }
    }
    layoutMetrics.layoutWidth = savedW;
    layoutMetrics.layoutHeight = savedH;
    layoutMetrics.displayRotation = savedDisplay;
    layoutMetrics.drawRotation = savedDraw;
    viewMode = savedView;
    layoutMetrics.square320 = savedSquare;
}

class PenScaleTest : public TouchTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override { SetUpTouch(GetParam().first, GetParam().second); }
};

// The same physical spot of the quit button hits it at every display class.
TEST_P(PenScaleTest, TheSameButtonGivesTheSameActionAtEverySize)
{
    viewMode = MusicList;
    Redraw(1);
    // The middle of the button is found in layout units, then multiplied by the scale to give
    // physical pixels. Aiming there leaves room for rounding on the way through pen units.
    const int px = (layoutMetrics.outerRightButtonX + layoutMetrics.buttonWidth / 2) * layoutMetrics.scale;
    const int py = (layoutMetrics.buttonRowY + layoutMetrics.buttonHeight / 2) * layoutMetrics.scale;
    const PenPoint pen = PhysicalToPen(px, py, screen.width, screen.height);
    int x = pen.x, y = pen.y;
    PenToLayout(x, y);
    PenDown(x, y);
    PenUp(x, y);
    EXPECT_EQ(uiState.dialogKind, 3) << screen.width << "x" << screen.height << " pen " << pen.x << "," << pen.y;
}

INSTANTIATE_TEST_SUITE_P(Sizes, PenScaleTest,
    ::testing::Values(std::pair { 240, 320 }, std::pair { 480, 640 }, std::pair { 320, 320 }, std::pair { 240, 240 }));

// The growth goes with square320, so the test stops if SetUpTouch has not set it. The factor is
// 4/3: 300 * 4 / 3 = 400.
TEST_F(TouchTest, OnA320SquareScreenPenPointsGrowByAThird)
{
    SetUpTouch(320, 320);
    ASSERT_TRUE(layoutMetrics.square320);
    viewMode = MusicList;
    int x = 300, y = 300;
    PenToLayout(x, y);
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 400);
}

} // namespace
} // namespace kiv::test
