#include "platform/display/FrameTurn.h"
#include "platform/display/sim/MemoryDisplay.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kiv::test {
namespace {

// What is turned when it is presented: what the display's rotation leaves
// after the drawing's own turn and the compositor's.
TEST(FrameTurnTest, TurnsByWhatTheDrawingAndTheCompositorLeave)
{
    struct Case {
        int display, draw, output, want;
    };
    const Case cases[] = {
        { 0, 0, 0, 0 }, // upright
        { 0, 1, 0, 0 }, // the browser, for the phone held sideways
        { 0, 0, 1, 0 }, // a compositor's fixed turn is its own
        { 1, 0, 0, 1 }, { 2, 0, 0, 2 }, { 4, 0, 0, 4 }, { 1, 1, 0, 0 }, // the browser already drawn for this angle
        { 4, 1, 0, 2 }, { 1, 4, 0, 2 }, { 1, 0, 1, 0 }, // the compositor turned it already
        { 1, 1, 1, 4 }, { 2, 0, 1, 1 }, { 7, 0, 0, 0 }, // not a rotation code
    };
    for (const Case& c : cases) {
        FrameTurn turn { 240, 320, c.display, c.draw, c.output };
        EXPECT_EQ(turn.PresentRotation(), c.want) << c.display << "/" << c.draw << "/" << c.output;
        const bool quarter = c.want == 1 || c.want == 4;
        EXPECT_EQ(turn.PresentedWidth(), quarter ? 320 : 240);
    }
}

// Code 1 turns as drawing with rotation 1 does: the top-left corner goes to
// the bottom left; 4 to the top right; every presented pixel comes back to
// the one it shows.
TEST(FrameTurnTest, PresentedPixelsGoBackToThePixelsTheyShow)
{
    const int32_t w = 5, h = 3;
    std::vector<uint16_t> frame(w * h), shown(w * h);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = uint16_t(i + 1);
    for (int display : { 0, 1, 2, 4 }) {
        FrameTurn turn { w, h, display, 0, 0 };
        turn.TurnFrame(frame.data(), shown.data());
        const int32_t pw = turn.PresentedWidth(), ph = turn.PresentedHeight();
        for (int32_t y = 0; y < ph; ++y) {
            for (int32_t x = 0; x < pw; ++x) {
                int32_t fx = x, fy = y;
                turn.PresentedToFrame(fx, fy);
                ASSERT_EQ(shown[size_t(y * pw + x)], frame[size_t(fy * w + fx)]) << display << " " << x << "," << y;
            }
        }
        const uint16_t corner = display == 1 ? shown[size_t((ph - 1) * pw)] : display == 4 ? shown[size_t(pw - 1)] : 0;
        if (display == 1 || display == 4)
            EXPECT_EQ(corner, frame[0]) << display;
    }
}

// A panel that keeps its shape shows the quarter-turned picture whole,
// scaled and centred on black, and a touch on it comes back to the pixel
// shown there.
TEST(FrameTurnTest, AFixedPanelShowsTheTurnedPictureFittedAndCentred)
{
    MemoryDisplay display(240, 320);
    DisplayMemory memory = display.Memory();
    // Left half red, right half blue.
    for (int32_t y = 0; y < 320; ++y) {
        for (int32_t x = 0; x < 240; ++x) {
            const uint16_t pixel = x < 120 ? 0xF800 : 0x001F;
            std::memcpy(memory.base + y * memory.yStep + x * 2, &pixel, 2);
        }
    }
    display.SetRotation(1, 0);
    display.EndFrame();
    const std::vector<uint16_t> panel = display.Presented();
    ASSERT_EQ(panel.size(), 240u * 320u);
    auto at = [&](int x, int y) { return panel[size_t(y) * 240 + size_t(x)]; };
    // 320 x 240 turned, fitted to 240 x 180 from row 70.
    EXPECT_EQ(at(120, 10), 0); // the bar above
    EXPECT_EQ(at(120, 300), 0); // and below
    EXPECT_EQ(at(120, 80), 0x001F); // the right half went up
    EXPECT_EQ(at(120, 240), 0xF800); // the left half down
    int32_t x = 120, y = 240;
    display.PanelToDisplay(x, y);
    // In the frame of the turned display: (H - y, x) of the drawn pixel,
    // which lies in the left half.
    EXPECT_LT(x, 120 + 320 - 240);
    display.SetRotation(0, 0);
    EXPECT_EQ(display.Presented(), display.Picture());
}

} // namespace
} // namespace kiv::test
