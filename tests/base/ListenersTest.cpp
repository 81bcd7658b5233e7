/*
 * Tests a listener list, a copyable value wrapper and a limiter for log lines. For the list,
 * several Recorder objects write into one vector, so its contents show both who was told and in
 * what order.
 */
#include "base/Listeners.h"
#include "base/LogLimit.h"
#include "base/SharedValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiv {
namespace {

class Events {
public:
    virtual ~Events() = default;
    virtual void OnEvent(int value) { (void)value; }
};

struct Recorder final : Events {
    std::vector<std::string>* seen = nullptr;
    std::string name;
    ListenerList<Events>* list = nullptr;
    bool leaveWhenTold = false;
    void OnEvent(int value) override
    {
        // Recorded before leaving, so the event that makes a listener leave still shows up.
        seen->push_back(name + std::to_string(value));
        if (leaveWhenTold)
            list->Remove(this);
    }
};

TEST(ListenerList, TellsEachListenerOnceInTheOrderTheySubscribed)
{
    ListenerList<Events> list;
    std::vector<std::string> seen;
    Recorder a, b;
    a.seen = b.seen = &seen;
    a.name = "a";
    b.name = "b";
    // b goes in before a, so that subscription order cannot be mistaken for order by name.
    list.Add(&b);
    list.Add(&a);
    list.Add(&b); // a second subscription changes nothing
    list.Notify(&Events::OnEvent, 1);
    EXPECT_EQ(seen, (std::vector<std::string> { "b1", "a1" }));
    list.Remove(&b);
    list.Notify(&Events::OnEvent, 2);
    EXPECT_EQ(seen, (std::vector<std::string> { "b1", "a1", "a2" }));
    list.Clear();
    EXPECT_TRUE(list.Empty());
}

TEST(ListenerList, AListenerMayLeaveWhileItIsTold)
{
    ListenerList<Events> list;
    std::vector<std::string> seen;
    Recorder a, b;
    a.seen = b.seen = &seen;
    a.name = "a";
    b.name = "b";
    a.list = &list;
    a.leaveWhenTold = true;
    list.Add(&a);
    list.Add(&b);
    list.Notify(&Events::OnEvent, 1); // b is still told this time
    list.Notify(&Events::OnEvent, 2);
    EXPECT_EQ(seen, (std::vector<std::string> { "a1", "b1", "b2" }));
}

TEST(SharedValue, CopiesAsItsCurrentValueSoARecordResetsWhole)
{
    struct Record {
        SharedValue<int> shared { 5 };
        int plain = 1;
    } record;
    record.shared = 9;
    record.shared.store(7);
    EXPECT_EQ(record.shared.load(), 7);
    Record copy = record;
    EXPECT_EQ(int(copy.shared), 7);
    // Assignment takes over the fresh record's current value, so shared goes from 7 back to its
    // initial 5.
    record = Record();
    EXPECT_EQ(int(record.shared), 5);
    EXPECT_EQ(record.plain, 1);
}

TEST(LogLimit, OneLineAPeriodAndTheCountOfThoseHeldBack)
{
    LogLimit limit(1000);
    // Starts at -1 so that the 0 below proves that Allow wrote it.
    int skipped = -1;
    EXPECT_TRUE(limit.Allow(0, &skipped));
    EXPECT_EQ(skipped, 0);
    EXPECT_FALSE(limit.Allow(10));
    EXPECT_FALSE(limit.Allow(999));
    // The line at 0 opened a period of 1000 that held back those at 10 and 999. This one opens the
    // next period, so 1500 is refused again.
    EXPECT_TRUE(limit.Allow(1000, &skipped));
    EXPECT_EQ(skipped, 2);
    EXPECT_FALSE(limit.Allow(1500));
}

} // namespace
} // namespace kiv
