/*
 * Checks solid filling on small in-memory screens by counting pixels of one value in the buffer. A
 * brush is made, selected into a screen and then used by the fill, so selection has to come first.
 * The rotated fill is compared with a rotated image draw, pixel for pixel.
 */
#include "render/FillRect.h"
#include "render/DrawImage.h"

#include "TestScreen.h"

#include <gtest/gtest.h>

using namespace kiv;
using kiv::test::OwnedImage;
using kiv::test::TestScreen;

namespace {

int Count(TestScreen& t, uint16_t value)
{
    return int(std::count(t.buffer.begin(), t.buffer.end(), value));
}

} // namespace

TEST(FillRect, CornersOutsideAndClamping)
{
    TestScreen t(240, 320);
    FillBrush brush;
    EXPECT_EQ(MakeBrush(brush, 1, 0xFFFF, 1), 1);
    EXPECT_EQ(brush.kind, 10001);
    SelectBrush(&t.screen, &brush);

    FillRect(&t.screen, -5, -5, 500, 500, 32); // both corners outside: nothing
    EXPECT_EQ(Count(t, 0xFFFF), 0);

    FillRect(&t.screen, -5, -5, 100, 100, 32);
    EXPECT_EQ(Count(t, 0xFFFF), 100 * 100);
    EXPECT_EQ(t.At(99, 99), 0xFFFF);
    EXPECT_EQ(t.At(100, 99), 0);

    // The far edges count as inside; the corners are put in order.
    TestScreen edge(240, 320);
    SelectBrush(&edge.screen, &brush);
    // After ordering, the corners are 230, 310 and 240, 320, which leaves 10 x 10 = 100 pixels.
    // Strength 16 of 32 halves white: 31 becomes 15 and 63 becomes 31, packed as 0x7BEF.
    FillRect(&edge.screen, 240, 320, 230, 310, 16);
    EXPECT_EQ(Count(edge, 0x7BEF), 100);
}

TEST(FillRect, SelectBrushReturnsThePreviousAndRecordsANullOne)
{
    TestScreen t(4, 4);
    FillBrush a, b;
    EXPECT_EQ(SelectBrush(&t.screen, &a), nullptr);
    EXPECT_EQ(SelectBrush(&t.screen, &b), &a);
    EXPECT_EQ(SelectBrush(&t.screen, nullptr), nullptr);
    EXPECT_EQ(t.screen.lastError, 113);
    EXPECT_EQ(t.screen.brush, &b);
    FillBrush foreign;
    foreign.kind = 3;
    EXPECT_EQ(SelectBrush(&t.screen, &foreign), nullptr);
    EXPECT_EQ(t.screen.brush, &b);
}

// The rotated fill covers exactly the pixels DrawImage addresses for the
// same logical rectangle.
TEST(FillRect, RotatedMatchesRotatedDrawing)
{
    // FillRectRotated takes no screen and draws on the global one, so that is pointed at the fill
    // buffer and put back at the end.
    const Screen saved = screen;
    for (int rotation : { 0, 1, 2, 4 }) {
        TestScreen fill(24, 32), draw(24, 32);
        screen = fill.screen;
        FillBrush brush;
        MakeBrush(brush, 1, 0xFFFF, 1);
        SelectBrush(&screen, &brush);
        // The far corner is excluded: 11 - 3 by 9 - 5 gives the 8 x 4 of the block below.
        EXPECT_EQ(FillRectRotated(3, 5, 11, 9, 32, rotation), 1);
        OwnedImage block(8, 4, 0xFFFF);
        DrawImage(block, &draw.screen, 3, 5, 0, 0, 0, 0, BlitCopy, 32, rotation);
        EXPECT_EQ(fill.buffer, draw.buffer) << "rotation " << rotation;
        EXPECT_EQ(Count(fill, 0xFFFF), 32);
    }
    screen = saved;
}
