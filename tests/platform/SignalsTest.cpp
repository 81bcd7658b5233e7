/*
 * Checks both ends of a termination request: one the program serves and one it never does. The
 * second needs a process that really dies, so it runs in a forked child that reports through a
 * pipe, while the parent measures how long the exit took.
 */
#include "platform/system/Signals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace kiv;

namespace {

// A child whose main thread never comes back to its loop, as one stuck in
// a blocking call would: a SIGTERM must still end it, after the save.
TEST(SignalsTest, ARequestTheMainThreadNeverServesEndsTheProcessAfterTheSave)
{
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        WatchTerminationSignals([] {}, [fd = pipeFds[1]] { (void)!write(fd, "saved", 5); });
        (void)!write(pipeFds[1], "ready", 5);
        while (true)
            pause();
    }
    // With the parent's write end closed, a child that dies early gives end of file instead of a
    // read that hangs.
    close(pipeFds[1]);
    char ready[5];
    // Waits until the child is watching; an earlier SIGTERM would kill it by default, without the
    // save.
    ASSERT_EQ(read(pipeFds[0], ready, 5), 5);

    const auto asked = std::chrono::steady_clock::now();
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    const auto took = std::chrono::steady_clock::now() - asked;
    char saved[6] = {};
    EXPECT_EQ(read(pipeFds[0], saved, 5), 5);
    close(pipeFds[0]);
    EXPECT_STREQ(saved, "saved");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    EXPECT_GE(took, std::chrono::seconds(ShutDownGraceSeconds));
    EXPECT_LT(took, std::chrono::seconds(ShutDownGraceSeconds + 2));
}

TEST(SignalsTest, ASignalIsHandedOverAndWatchingStopsCleanly)
{
    std::atomic<int> served { 0 };
    ASSERT_TRUE(WatchTerminationSignals([&served] { ++served; }));
    kill(getpid(), SIGTERM);
    for (int i = 0; i < 200 && served == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Stopped while served still exists, because the callback holds a reference to it.
    StopWatchingTerminationSignals();
    EXPECT_EQ(served, 1);
}

} // namespace
