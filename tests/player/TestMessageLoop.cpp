/*
 * Hands out posted messages first and due timers after them, all under one mutex so that other
 * threads may post. PeekMessage looks once, WaitMessage looks until its timeout, and GetMessage
 * repeats that wait until something comes.
 */
#include "TestMessageLoop.h"

#include "platform/clock/Clock.h"

#include <chrono>

namespace kiv::test {

void TestMessageLoop::Post(uint32_t window, uint32_t message, WParam wParam, LParam lParam)
{
    {
        std::lock_guard lock(mutex);
        queue.push_back({ window, message, wParam, lParam });
    }
    posted.notify_all();
}

void TestMessageLoop::SetTimer(uint32_t window, uint32_t id, uint32_t periodMs)
{
    std::lock_guard lock(mutex);
    timers[{ window, id }] = { periodMs, GetTickCount() + periodMs };
}

void TestMessageLoop::KillTimer(uint32_t window, uint32_t id)
{
    std::lock_guard lock(mutex);
    timers.erase({ window, id });
}

bool TestMessageLoop::HasTimer(uint32_t window, uint32_t id)
{
    std::lock_guard lock(mutex);
    return timers.count({ window, id }) != 0;
}

// The caller must hold the mutex, which is not recursive.
bool TestMessageLoop::TakeLocked(Message& out)
{
    if (!queue.empty()) {
        out = queue.front();
        queue.pop_front();
        return true;
    }
    uint32_t now = GetTickCount();
    for (auto& [key, timer] : timers) {
        // The signed difference stays right when the tick count wraps: due at 0xFFFFFFF0 and now
        // at 0x10 gives 32, so the timer fires.
        if (int32_t(now - timer.dueTick) >= 0) {
            // Counted from now, so periods missed meanwhile give one message, not a burst.
            timer.dueTick = now + timer.periodMs;
            out = { key.first, WM_TIMER, key.second, 0 };
            return true;
        }
    }
    return false;
}

bool TestMessageLoop::PeekMessage(Message& out)
{
    std::lock_guard lock(mutex);
    return TakeLocked(out);
}

bool TestMessageLoop::WaitMessage(Message& out, uint32_t timeoutMs)
{
    std::unique_lock lock(mutex);
    // The timeout runs on real time, so it ends even when the program's clock stands still.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (TakeLocked(out))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // Timers are due on the program's clock; look again every few ms.
        posted.wait_for(lock, std::chrono::milliseconds(5));
    }
}

bool TestMessageLoop::GetMessage(Message& out)
{
    while (!WaitMessage(out, 1000)) { }
    return out.message != WM_QUIT;
}

void TestMessageLoop::PostQuit(int exitCode)
{
    Post(0, WM_QUIT, WParam(exitCode), 0);
}

} // namespace kiv::test
