#include "platform/output/OutputTracker.h"

#include <gtest/gtest.h>

namespace kiv {
namespace {

using Port = OutputTracker::Port;

// A phone's sound card: one sink, headphones and loudspeaker ports.
std::vector<Port> Ports(bool headphonesIn)
{
    return { { "headphones", !headphonesIn }, { "speaker", false } };
}

TEST(OutputTrackerTest, PullingTheHeadphonesOfTheSinkThatPlaysIsALoss)
{
    struct Case {
        const char* what;
        bool ourStream; // our stream plays on the sink
        const char* activeAfter; // the server's active port once unplugged
        bool lost;
    };
    const Case cases[] = {
        { "the server switches to the loudspeaker", true, "speaker", true },
        { "the port stays active, unavailable", true, "headphones", true },
        { "another program's sink", false, "speaker", false },
    };
    for (const Case& c : cases) {
        OutputTracker tracker;
        EXPECT_EQ(tracker.SinkChanged(1, "card", "headphones", Ports(true)), "") << c.what;
        if (c.ourStream)
            tracker.StreamOn(7, 1);
        tracker.StreamOn(8, 2);
        std::string why = tracker.SinkChanged(1, "card", c.activeAfter, Ports(false));
        EXPECT_EQ(!why.empty(), c.lost) << c.what << ": " << why;
        if (c.lost) {
            EXPECT_EQ(why, "the port headphones of card became unavailable");
        }
        // Said once: the next report of the same state is no new loss.
        EXPECT_EQ(tracker.SinkChanged(1, "card", c.activeAfter, Ports(false)), "") << c.what;
    }
}

TEST(OutputTrackerTest, PluggingInAndOtherChangesAreNoLoss)
{
    OutputTracker tracker;
    tracker.SinkChanged(1, "card", "speaker", Ports(false));
    tracker.StreamOn(7, 1);
    EXPECT_EQ(tracker.SinkChanged(1, "card", "headphones", Ports(true)), "");
    EXPECT_EQ(tracker.SinkChanged(1, "card", "headphones", Ports(true)), ""); // a volume change, say
    tracker.StreamGone(7);
    EXPECT_EQ(tracker.SinkChanged(1, "card", "speaker", Ports(false)), ""); // nothing of ours plays there
}

TEST(OutputTrackerTest, ASinkThatGoesIsALossOnlyWhenItCarriedOurStream)
{
    OutputTracker tracker;
    tracker.SinkChanged(1, "bluez_sink.headset", "", {});
    tracker.SinkChanged(2, "speaker", "", {});
    tracker.StreamOn(7, 1);
    EXPECT_EQ(tracker.SinkRemoved(2), "");
    EXPECT_EQ(tracker.SinkRemoved(1), "the sink bluez_sink.headset went away");
    // The server has moved the stream to what is left.
    tracker.StreamOn(7, 3);
    EXPECT_EQ(tracker.SinkRemoved(1), "");
    EXPECT_EQ(tracker.SinkRemoved(9), "");
}

} // namespace
} // namespace kiv
