/*
 * Calls DrawStatusBar directly and checks the fade, the battery and the signal bars by exact pixel
 * counts and by the state it steps. Each call both draws and moves the animation on by one frame,
 * so the tests count calls instead of measuring time. The back buffer is refilled before a drawing
 * whose pixels are checked, since the bar is blended over what is already there.
 */
#include "ScreensFixture.h"

#include "device/StatusValues.h"
#include "render/Blend.h"
#include "render/ImageOps.h"
#include "render/Layout.h"
#include "ui/StatusBar.h"
#include "ui/UiState.h"

#include <gtest/gtest.h>

#include <vector>

namespace kiv::test {
namespace {

class StatusBarTest : public ScreensTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override { SetUpScreens(GetParam().first, GetParam().second); }
};

TEST_P(StatusBarTest, FadesInAndOutWithTheBandAndGlyphsCapped)
{
    std::vector<int> levels;
    for (int frame = 0; frame < 9; ++frame) {
        // Noted before the draw, so the first entry is the start level. The steps are 5, and the
        // last is cut short from 30 to 32.
        levels.push_back(uiState.statusAlpha);
        // Without a fresh white ground each time, the half-transparent band would darken over its
        // own earlier frames and the blend checked below wouldn't match.
        FillBackBuffer(0xFFFF);
        DrawStatusBar();
    }
    EXPECT_EQ(levels, (std::vector<int> { 0, 5, 10, 15, 20, 25, 30, 32, 32 }));
    // A spot of the band with nothing on it: black over white at 15, not 32.
    int x = screen.width / 2 - 30 * layoutMetrics.scale;
    EXPECT_EQ(At(x, 15 * layoutMetrics.scale), Blend565(0x0000, 0xFFFF, 15));

    uiState.statusBarShown = false;
    levels.clear();
    for (int frame = 0; frame < 9; ++frame) {
        levels.push_back(uiState.statusAlpha);
        DrawStatusBar();
    }
    // On the way down the last step is cut short too: 2 goes to 0 and not to -3.
    EXPECT_EQ(levels, (std::vector<int> { 32, 27, 22, 17, 12, 7, 2, 0, 0 }));
    // Hidden at level 0: nothing is drawn at all.
    FillBackBuffer(0x1234);
    DrawStatusBar();
    EXPECT_EQ(CountOf(0, 0, screen.width, 16 * layoutMetrics.scale, 0x1234), screen.width * 16 * layoutMetrics.scale);
}

TEST_P(StatusBarTest, BatteryFillFollowsThePercentage)
{
    const uint16_t green = Rgb565(0, 230, 20);
    statusValues.batteryFillColour = green;
    statusValues.batteryPulse = 32;
    // At full level the fill lands in its exact colour, which CountOf needs.
    uiState.statusAlpha = 32;
    // The fill is 14 units wide at most and rounded down: 5% is 14 * 5 / 100 = 0.7, so nothing
    // shows. 101 is beyond a percentage and draws no fill.
    for (auto [percent, units] : { std::pair { 100, 14 }, { 50, 7 }, { 5, 0 }, { 101, 0 } }) {
        statusValues.batteryPercent = uint8_t(percent);
        FillBackBuffer(0);
        DrawStatusBar();
        int filled = CountOf(layoutMetrics.scale * layoutMetrics.batteryX, 5 * layoutMetrics.scale,
            layoutMetrics.scale * (layoutMetrics.batteryX + 16), 11 * layoutMetrics.scale, green);
        // The fill is 6 units high, so 50% is 7 * 6 = 42 pixels at scale 1 and 14 * 12 = 168 at
        // scale 2.
        EXPECT_EQ(filled, units * layoutMetrics.scale * 6 * layoutMetrics.scale) << percent << "%";
    }
}

TEST_P(StatusBarTest, ChargingPulseHasAPeriodOf43Frames)
{
    statusValues.chargerState = 1;
    statusValues.batteryPulse = 3;
    std::vector<int> pulses;
    // The pulse moves with each draw. It reaches 45 after 42 draws, and the 43rd brings it back to
    // 3, where it started.
    for (int frame = 0; frame < 43; ++frame) {
        pulses.push_back(statusValues.batteryPulse);
        DrawStatusBar();
    }
    EXPECT_EQ(statusValues.batteryPulse, 3);
    EXPECT_EQ(pulses.back(), 45);
    statusValues.chargerState = 0;
    DrawStatusBar();
    EXPECT_EQ(statusValues.batteryPulse, 3) << "the pulse only runs on the charger";
}

TEST_P(StatusBarTest, SignalBarsOnlyWithAnOperatorName)
{
    ResetImage(statusValues.imgOperatorText, false); // only the bars can draw there now
    uiState.statusAlpha = 32;
    statusValues.signalBars = 5;
    const int barsRight = 20 * layoutMetrics.scale;
    // Draws on black and counts every pixel that is no longer black in the space left of the
    // operator's name, 20 units wide and 16 high.
    auto drawnPixels = [&] {
        FillBackBuffer(0);
        DrawStatusBar();
        return barsRight * 16 * layoutMetrics.scale - CountOf(0, 0, barsRight, 16 * layoutMetrics.scale, 0);
    };
    // The text's position decides whether bars are drawn: at 1 the text takes up their space, at
    // 21 it leaves the first 20 units to them.
    statusValues.networkTextX = 1; // "No Service" or "Flight Mode"
    EXPECT_EQ(drawnPixels(), 0);
    statusValues.networkTextX = 21;
    // Bar i is 3 (5) pixels wide and 3 + 2i (6 + 4i) rows high.
    int expected = 0;
    // At scale 1 this is 3 * (3 + 5 + 7 + 9 + 11) = 105 pixels, at scale 2 it is 5 * (6 + 10 + 14
    // + 18 + 22) = 350.
    for (int i = 0; i < 5; ++i)
        expected += layoutMetrics.scale == 2 ? 5 * (6 + 4 * i) : 3 * (3 + 2 * i);
    EXPECT_EQ(drawnPixels(), expected);
    statusValues.signalBars = 15; // never more than the five that fit before the name
    EXPECT_EQ(drawnPixels(), expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, StatusBarTest, ::testing::Values(std::pair { 240, 320 }, std::pair { 480, 640 }),
    [](const auto& info) { return std::to_string(info.param.first) + "x" + std::to_string(info.param.second); });

} // namespace
} // namespace kiv::test
