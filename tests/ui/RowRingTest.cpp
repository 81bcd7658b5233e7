#include "ui/RowRing.h"

#include <gtest/gtest.h>

#include <vector>

namespace kiv {
namespace {

constexpr int R = 28;

// Keeps which row each slot holds and counts renders.
struct Recorder {
    std::vector<int> slots = std::vector<int>(32, -1);
    int renders = 0;
    RenderRowFn Fn()
    {
        return [this](int slot, int row) {
            slots[slot] = row;
            ++renders;
        };
    }
};

// The rows the ring shows, in window order.
std::vector<int> Window(const RowRing& ring, const Recorder& rec)
{
    std::vector<int> rows;
    for (int k = 0; k < ring.ringSize; ++k)
        rows.push_back(rec.slots[(ring.ringHead + k) % ring.ringSize]);
    return rows;
}

std::vector<int> Range(int first, int count)
{
    std::vector<int> rows;
    for (int k = 0; k < count; ++k)
        rows.push_back(first + k);
    return rows;
}

TEST(RowRing, FewTracksGiveASmallRing)
{
    RowRing ring;
    ResetRowRing(ring, 5, 9);
    EXPECT_EQ(ring.ringSize, 5);
    EXPECT_EQ(ring.ringHead, -1);
    Recorder rec;
    MoveRowRing(ring, 0, R, 5, rec.Fn());
    EXPECT_EQ(rec.renders, 5);
    EXPECT_EQ(Window(ring, rec), Range(0, 5));
}

TEST(RowRing, CapacityFollowsThePage)
{
    RowRing ring;
    ResetRowRing(ring, 100, 9);
    EXPECT_EQ(ring.imgRowText.size(), 16u);
    ResetRowRing(ring, 100, 22);
    EXPECT_EQ(ring.ringSize, 22);
    EXPECT_GE(ring.imgRowText.size(), 22u);
}

TEST(RowRing, ScrollingRendersOneRowPerRowOfMovement)
{
    RowRing ring;
    ResetRowRing(ring, 40, 9);
    Recorder rec;
    MoveRowRing(ring, 0, R, 40, rec.Fn());
    ASSERT_EQ(rec.renders, 9);

    struct Step {
        int top;
        int renders;
        int firstRow;
    };
    const Step steps[] = {
        { R / 2, 0, 0 }, // within the first row: nothing new
        { R, 1, 1 }, // one row down
        { R + 5, 0, 1 },
        { 4 * R, 3, 4 }, // three rows
        { 3 * R, 1, 3 }, // one back
        { 0, 3, 0 }, // back to the top
        { 8 * R, 8, 8 }, // less than a window: one per row
        { 30 * R, 9, 30 }, // a jump of a window or more renders them all
        { 0, 9, 0 },
    };
    for (const Step& step : steps) {
        rec.renders = 0;
        MoveRowRing(ring, step.top, R, 40, rec.Fn());
        EXPECT_EQ(rec.renders, step.renders) << "top " << step.top;
        EXPECT_EQ(ring.ringFirstRow, step.firstRow) << "top " << step.top;
        EXPECT_EQ(Window(ring, rec), Range(step.firstRow, 9)) << "top " << step.top;
    }
}

TEST(RowRing, NeverRunsPastTheLastWindow)
{
    RowRing ring;
    ResetRowRing(ring, 12, 9);
    Recorder rec;
    MoveRowRing(ring, 0, R, 12, rec.Fn());
    MoveRowRing(ring, 3 * R, R, 12, rec.Fn());
    EXPECT_EQ(Window(ring, rec), Range(3, 9));
    rec.renders = 0;
    MoveRowRing(ring, 5 * R, R, 12, rec.Fn()); // the list's end stops the ring
    EXPECT_EQ(rec.renders, 0);
    EXPECT_EQ(Window(ring, rec), Range(3, 9));
    MoveRowRing(ring, 40 * R, R, 12, rec.Fn()); // a jump far past it too
    EXPECT_EQ(Window(ring, rec), Range(3, 9));
}

} // namespace
} // namespace kiv
