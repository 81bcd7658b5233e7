/*
 * Checks two text helpers: seconds written as minutes and two-digit seconds, with no roll-over
 * into hours, and a banner's offset worked out from a ticker value that the caller carries from
 * frame to frame.
 */
#include "ui/Banner.h"
#include "ui/FormatTime.h"

#include <gtest/gtest.h>

namespace kiv {
namespace {

TEST(FormatTime, Values)
{
    const std::pair<int, const char16_t*> cases[] = {
        { 0, u"0:00" },
        { 9, u"0:09" },
        { 60, u"1:00" },
        { 65, u"1:05" },
        { 3599, u"59:59" },
        { 3600, u"60:00" },
        { -5, u"-0:05" },
        { -61, u"-1:01" },
        { -600, u"-10:00" },
    };
    for (auto [seconds, text] : cases)
        EXPECT_EQ(FormatTime(seconds), WideString(text)) << seconds;
}

TEST(Banner, StandsForSixtyFramesThenDriftsHalfTheWidth)
{
    double tickerX = 30.0;
    // The offset is read before each advance, so 61 reads give zero and the 61st advance brings
    // the first negative one.
    for (int frame = 0; frame <= 60; ++frame) {
        EXPECT_EQ(BannerX(tickerX), 0.0) << frame;
        tickerX = AdvanceBanner(tickerX, 240);
    }
    EXPECT_LT(BannerX(tickerX), 0.0);
    for (int frame = 61; frame < 300; ++frame)
        tickerX = AdvanceBanner(tickerX, 240);
    EXPECT_EQ(BannerX(tickerX), -120.0);
    // It stays gone.
    for (int frame = 0; frame < 1000; ++frame)
        tickerX = AdvanceBanner(tickerX, 240);
    EXPECT_EQ(BannerX(tickerX), -120.0);
}

} // namespace
} // namespace kiv
