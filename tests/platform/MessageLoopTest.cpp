/*
 * Tests timers, posted messages, sources and window procedures on the simulated and the Linux
 * message loop. With SimMessageLoop time is a number that the loop or the test moves forward, so
 * due times are compared exactly; the LinuxMessageLoop tests wait in real time and check only what
 * arrives. Messages come out of PeekMessage or GetMessage, while RunFor also hands them to the
 * window procedures. Those are registered by window number outside any loop, so a test that
 * registers one has to see it removed.
 */
#include "platform/window/linux/LinuxMessageLoop.h"
#include "platform/window/sim/SimMessageLoop.h"

#include <gtest/gtest.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <thread>
#include <vector>

namespace kiv {
namespace {

// A WM_TIMER as the window procedure received it; at is the clock's own time, which starts at 1000
// in the fixture.
struct Fired {
    uint64_t at;
    uint32_t window;
    uint32_t id;
};

class SimLoopTest : public ::testing::Test {
protected:
    SimLoopTest()
    {
        for (uint32_t window : { 1u, 2u })
            RegisterWindowProc(window, [this](uint32_t w, uint32_t message, WParam wParam, LParam) -> LResult {
                if (message == WM_TIMER)
                    fired.push_back({ clock.NowMs(), w, uint32_t(wParam) });
                return 0;
            });
    }
    ~SimLoopTest() override
    {
        // The procedures hold this fixture's address and the registration would outlive it, so a
        // later message to either window would reach a destroyed object.
        UnregisterWindowProc(1);
        UnregisterWindowProc(2);
    }

    // The loop is built from the clock, so the clock has to be declared first.
    SimClock clock { 1000 };
    SimMessageLoop loop { clock };
    std::vector<Fired> fired;
};

TEST_F(SimLoopTest, TimersFireInDueOrderWithTheirPeriods)
{
    loop.SetTimer(1, 7, 100);
    loop.SetTimer(2, 7, 250); // same id, other window: a separate timer
    loop.SetTimer(1, 9, 100); // same due times as (1, 7): set later, fires later
    // At 500 all three are due: (2, 7) last fired longest ago, so goes first.
    ASSERT_TRUE(loop.RunFor(500));

    std::vector<std::tuple<uint64_t, uint32_t, uint32_t>> got;
    for (const Fired& f : fired)
        got.emplace_back(f.at - 1000, f.window, f.id);
    // In 500 ms a period of 100 fires five times and one of 250 twice: twelve entries, with times
    // counted from the clock's start.
    std::vector<std::tuple<uint64_t, uint32_t, uint32_t>> want {
        { 100, 1, 7 },
        { 100, 1, 9 },
        { 200, 1, 7 },
        { 200, 1, 9 },
        { 250, 2, 7 },
        { 300, 1, 7 },
        { 300, 1, 9 },
        { 400, 1, 7 },
        { 400, 1, 9 },
        { 500, 2, 7 },
        { 500, 1, 7 },
        { 500, 1, 9 },
    };
    EXPECT_EQ(got, want);
    EXPECT_EQ(clock.NowMs(), 1500u);
}

TEST_F(SimLoopTest, SettingAgainRestartsAndKillStops)
{
    loop.SetTimer(1, 1, 100);
    loop.RunFor(60);
    loop.SetTimer(1, 1, 100); // restarted: next due at 160, not 100
    // The clock stands at 1060 when the timer is set again, so it fires at 1160. This run ends at
    // 1200, before the next due time of 1260, which leaves exactly one firing.
    loop.RunFor(140);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].at, 1160u);

    EXPECT_TRUE(loop.HasTimer(1, 1));
    loop.KillTimer(1, 1);
    EXPECT_FALSE(loop.HasTimer(1, 1));
    loop.RunFor(1000);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(SimLoopTest, OneShotTimerKillsItselfInItsHandler)
{
    int calls = 0;
    // Takes the place of the fixture's procedure for window 1. The timer is killed while its own
    // message is being handled; left alone, it would fire 20 times in the 1000 ms.
    RegisterWindowProc(1, [&](uint32_t w, uint32_t message, WParam wParam, LParam) -> LResult {
        if (message == WM_TIMER) {
            ++calls;
            loop.KillTimer(w, uint32_t(wParam));
        }
        return 0;
    });
    loop.SetTimer(1, 3, 50);
    loop.RunFor(1000);
    EXPECT_EQ(calls, 1);
}

TEST_F(SimLoopTest, PostedMessagesComeBeforeDueTimers)
{
    loop.SetTimer(1, 1, 10);
    // The timer is due at 1010, exactly now, before the command is posted; the command still comes
    // out first.
    clock.Advance(10);
    loop.Post(1, WM_COMMAND, 101, 0);
    Message message;
    ASSERT_TRUE(loop.PeekMessage(message));
    EXPECT_EQ(message.message, uint32_t(WM_COMMAND));
    ASSERT_TRUE(loop.PeekMessage(message));
    EXPECT_EQ(message.message, uint32_t(WM_TIMER));
    EXPECT_FALSE(loop.PeekMessage(message)); // a late timer fires once, not in a burst
}

TEST_F(SimLoopTest, GetMessageJumpsToTheNextTimerAndEndsOnQuit)
{
    loop.SetTimer(2, 5, 300);
    Message message;
    // Nothing is queued, so the simulated loop moves the clock from 1000 to the due time instead
    // of waiting.
    ASSERT_TRUE(loop.GetMessage(message));
    EXPECT_EQ(message.message, uint32_t(WM_TIMER));
    EXPECT_EQ(clock.NowMs(), 1300u);
    loop.PostQuit(3);
    // False means quit, and the exit code travels in wParam.
    EXPECT_FALSE(loop.GetMessage(message));
    EXPECT_EQ(message.wParam, 3u);
}

TEST(SimClockTest, LocalTimeRunsWithTheClock)
{
    SimClock clock;
    // Two seconds before midnight on day 3 of the week: 3000 ms later it is 00:00:01 on day 4, so
    // the carry has to reach the weekday.
    clock.SetLocalTime({ 2026, 3, 4, 23, 59, 58, 3 });
    clock.Advance(3000);
    LocalTime now = clock.Now();
    EXPECT_EQ(now.hour, 0);
    EXPECT_EQ(now.minute, 0);
    EXPECT_EQ(now.second, 1);
    EXPECT_EQ(now.dayOfWeek, 4);
    clock.Sleep(1000);
    // Sleep moves the simulated clock too: 3000 + 1000.
    EXPECT_EQ(clock.TickCount(), 4000u);
}

// Posting from other threads, with both loops.
template <typename Loop> void PostFromThreads(Loop& loop)
{
    // wParam carries the thread's number and lParam its running count, so the receiver can check
    // each thread's order by itself. The order between threads is left open.
    constexpr int threads = 4, perThread = 500;
    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i)
                loop.Post(1, WM_USER, WParam(t), i);
        });
    std::vector<int> next(threads, 0);
    int received = 0;
    Message message;
    while (received < threads * perThread) {
        // The threads may still be posting, so with an empty queue and no timer GetMessage has to
        // wait for the next post, on the simulated loop as well.
        ASSERT_TRUE(loop.GetMessage(message));
        ASSERT_EQ(message.message, uint32_t(WM_USER));
        // Each thread's messages arrive in the order it posted them.
        ASSERT_EQ(message.lParam, next[message.wParam]);
        ++next[message.wParam];
        ++received;
    }
    for (auto& poster : posters)
        poster.join();
    // All 2000 messages were taken and the posters have ended, so anything left would be a
    // duplicate.
    EXPECT_FALSE(loop.PeekMessage(message));
}

TEST(MessageLoopThreads, LinuxLoopTakesPostsFromOtherThreads)
{
    LinuxMessageLoop loop;
    PostFromThreads(loop);
}

TEST(MessageLoopThreads, SimLoopTakesPostsFromOtherThreads)
{
    SimClock clock;
    SimMessageLoop loop(clock);
    PostFromThreads(loop);
}

TEST(LinuxMessageLoopTest, WaitsForATimerAndRunsSources)
{
    LinuxMessageLoop loop;
    loop.SetTimer(1, 4, 5);
    Message message;
    ASSERT_TRUE(loop.GetMessage(message));
    EXPECT_EQ(message.message, uint32_t(WM_TIMER));
    EXPECT_EQ(message.wParam, 4u);
    // The timer repeats every 5 ms; left running, it could arrive in place of the source's message
    // below.
    loop.KillTimer(1, 4);

    // A source's descriptor wakes the wait; its pump posts what it read.
    int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    ASSERT_GE(fd, 0);
    int source = loop.AddSource(fd, 0, [&] {
        uint64_t value = 0;
        // The descriptor does not block, so a pump run with nothing to read fails here and posts
        // nothing. A successful read sets the eventfd's counter back to zero.
        if (read(fd, &value, sizeof value) == sizeof value)
            loop.Post(1, WM_COMMAND, WParam(value), 0);
    });
    std::thread writer([fd] {
        uint64_t value = 42;
        [[maybe_unused]] ssize_t n = write(fd, &value, sizeof value);
    });
    ASSERT_TRUE(loop.GetMessage(message));
    writer.join();
    EXPECT_EQ(message.message, uint32_t(WM_COMMAND));
    EXPECT_EQ(message.wParam, 42u);
    // The source goes before its descriptor is closed, so the loop never waits on a closed or
    // reused number.
    loop.RemoveSource(source);
    close(fd);
}

TEST(LinuxMessageLoopTest, TimerSetFromAnotherThreadWakesALongWait)
{
    // The main thread sleeps until a timer an hour away; another thread
    // then starts a 5 ms timer, which must fire without waiting the hour.
    LinuxMessageLoop loop;
    loop.SetTimer(1, 1, 3600 * 1000);
    Message message;
    std::thread other([&] {
        // Gives the main thread time to be asleep in GetMessage, so the new timer has to wake it.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        loop.SetTimer(1, 2, 5);
    });
    ASSERT_TRUE(loop.GetMessage(message)); // before the fix: hangs for the hour
    other.join();
    EXPECT_EQ(message.message, uint32_t(WM_TIMER));
    EXPECT_EQ(message.wParam, 2u);
}

TEST(WindowProcTest, DispatchGoesToTheWindowsProcedure)
{
    RegisterWindowProc(
        9, [](uint32_t, uint32_t message, WParam, LParam) -> LResult { return message == WM_USER ? 5 : 0; });
    // SendMessage calls the procedure directly and returns its answer; no loop takes part.
    EXPECT_EQ(SendMessage(9, WM_USER, 0, 0), 5);
    EXPECT_EQ(SendMessage(8, WM_USER, 0, 0), 0); // no procedure: the default answer
    UnregisterWindowProc(9);
    EXPECT_FALSE(HasWindowProc(9));
}

} // namespace
} // namespace kiv

namespace kiv {
namespace {

TEST(MessageLoopPriority, InputFromSourcesComesBeforeDueTimers)
{
    SimClock clock;
    SimMessageLoop loop(clock);
    int pending = 1;
    // This source has no descriptor (-1) and is pumped all the same. It posts on its first run
    // only, which lets the second PeekMessage get to the timer.
    loop.AddSource(-1, 0, [&] {
        if (pending-- > 0)
            loop.Post(1, WM_LBUTTONDOWN, 0, 0);
    });
    loop.SetTimer(1, 1029, 45);
    clock.Advance(100); // the timer is overdue
    Message message;
    ASSERT_TRUE(loop.PeekMessage(message));
    EXPECT_EQ(message.message, uint32_t(WM_LBUTTONDOWN));
    ASSERT_TRUE(loop.PeekMessage(message));
    EXPECT_EQ(message.message, uint32_t(WM_TIMER));
}

} // namespace
} // namespace kiv

namespace kiv {
namespace {

TEST(MessageLoopSources, APumpMayRemoveAnotherSource)
{
    LinuxMessageLoop loop;
    int second = 0;
    bool secondRan = false;
    // second is captured by reference because its value is known only after the next line. The
    // removal happens while the loop is going through its sources, and the test counts on their
    // being pumped in the order they were added.
    loop.AddSource(-1, 0, [&] { loop.RemoveSource(second); });
    second = loop.AddSource(-1, 0, [&] { secondRan = true; });
    Message message;
    EXPECT_FALSE(loop.PeekMessage(message));
    EXPECT_FALSE(secondRan) << "a removed source is not pumped";
}

} // namespace
} // namespace kiv
