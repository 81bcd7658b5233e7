/*
 * Checks the pixel arithmetic against fixed results: blending at levels 0 to 32, packing to 5-6-5,
 * and scaling by a rounded ratio. Half level truncates in its fields: 31 * 16 / 32 gives 15 and 63
 * * 16 / 32 gives 31, hence 0x7BEF.
 */
#include "render/Blend.h"
#include "render/Image.h"
#include "render/MulDiv.h"

#include <gtest/gtest.h>

using namespace kiv;

TEST(Blend, KnownValues)
{
    struct Case {
        uint16_t source, destination;
        uint32_t level;
        uint16_t expected;
    };
    const Case cases[] = {
        { 0xFFFF, 0x0000, 16, 0x7BEF },
        { 0xFFFF, 0x0000, 32, 0xFFFF },
        { 0xFFFF, 0x0000, 0, 0x0000 },
        { 0x0000, 0xFFFF, 16, 0x7BEF },
        { 0xF800, 0x001F, 32, 0xF800 },
        { 0x1234, 0xABCD, 0, 0xABCD },
        { 0x1234, 0xABCD, 32, 0x1234 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Blend565(c.source, c.destination, c.level), c.expected)
            << std::hex << c.source << " over " << c.destination << " at " << std::dec << c.level;
}

TEST(Blend, LevelsZeroAndFullAreExactForEveryPair)
{
    // Steps of 7 and 251 sample about 2.45 million pairs; all 2^32 would take too long.
    for (uint32_t s = 0; s < 0x10000; s += 7)
        for (uint32_t d = 0; d < 0x10000; d += 251) {
            ASSERT_EQ(Blend565(uint16_t(s), uint16_t(d), 32), s);
            ASSERT_EQ(Blend565(uint16_t(s), uint16_t(d), 0), d);
        }
}

TEST(Rgb565, PacksByTruncation)
{
    // 230 >> 3 = 28 and 230 >> 2 = 57, packed as 28, 57, 28.
    EXPECT_EQ(Rgb565(230, 230, 230), 0xE73C);
    EXPECT_EQ(Rgb565(31, 153, 255), 0x1CDF);
    EXPECT_EQ(Rgb565(255, 0, 0), 0xF800);
    EXPECT_EQ(Rgb565(255, 255, 255), 0xFFFF);
    EXPECT_EQ(Rgb565(8, 4, 8), 0x0821);
}

TEST(MulDiv, RoundsHalfAwayFromZero)
{
    EXPECT_EQ(MulDiv(480, 210, 640), 158); // 157.5
    EXPECT_EQ(MulDiv(-480, 210, 640), -158);
    EXPECT_EQ(MulDiv(100, 40, 50), 80);
    EXPECT_EQ(MulDiv(1, 1, 3), 0);
    // A zero divisor and a result beyond 32 bits both give -1.
    EXPECT_EQ(MulDiv(5, 5, 0), -1);
    EXPECT_EQ(MulDiv(INT32_MAX, 4, 1), -1);
}
