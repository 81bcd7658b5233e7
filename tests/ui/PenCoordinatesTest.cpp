#include "TouchFixture.h"

#include "base/ViewMode.h"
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
    const int32_t savedW = layoutMetrics.layoutWidth, savedH = layoutMetrics.layoutHeight,
                  savedDisplay = layoutMetrics.displayRotation, savedDraw = layoutMetrics.drawRotation;
    const uint8_t savedView = viewMode;
    const bool savedSquare = layoutMetrics.square320;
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

class PenScaleTest : public TouchTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override { SetUpTouch(GetParam().first, GetParam().second); }
};

// The same physical spot of the quit button hits it at every display class.
TEST_P(PenScaleTest, TheSameButtonGivesTheSameActionAtEverySize)
{
    viewMode = MusicList;
    Redraw(1);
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
