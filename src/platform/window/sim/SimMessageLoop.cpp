#include "platform/window/sim/SimMessageLoop.h"

namespace kiv {

void SimMessageLoop::Post(uint32_t window, uint32_t message, WParam wParam, LParam lParam)
{
    {
        std::lock_guard lock(mutex);
        queue.push_back({ window, message, wParam, lParam });
    }
    posted.notify_all();
}

void SimMessageLoop::SetTimer(uint32_t window, uint32_t id, uint32_t periodMs)
{
    std::lock_guard lock(mutex);
    timers.Set(window, id, periodMs, clock.NowMs());
}

void SimMessageLoop::KillTimer(uint32_t window, uint32_t id)
{
    std::lock_guard lock(mutex);
    timers.Kill(window, id);
}

bool SimMessageLoop::HasTimer(uint32_t window, uint32_t id)
{
    std::lock_guard lock(mutex);
    return timers.Has(window, id);
}

void SimMessageLoop::PostQuit(int exitCode)
{
    Post(0, WM_QUIT, WParam(intptr_t(exitCode)), 0);
}

int SimMessageLoop::AddSource(int, uint32_t, std::function<void()> pump)
{
    int id = nextSourceId++;
    sources.push_back({ id, std::move(pump) });
    return id;
}

void SimMessageLoop::RemoveSource(int id)
{
    std::erase_if(sources, [id](const Source& s) { return s.id == id; });
}

size_t SimMessageLoop::QueuedCount()
{
    std::lock_guard lock(mutex);
    return queue.size();
}

void SimMessageLoop::PumpSources()
{
    std::vector<std::function<void()>> pumps;
    for (const Source& source : sources)
        pumps.push_back(source.pump);
    for (auto& pump : pumps)
        if (pump)
            pump();
}

bool SimMessageLoop::Take(Message& out)
{
    std::lock_guard lock(mutex);
    if (!queue.empty()) {
        out = queue.front();
        queue.pop_front();
        return true;
    }
    return timers.TakeDue(clock.NowMs(), out);
}

bool SimMessageLoop::PeekMessage(Message& out)
{
    PumpSources();
    return Take(out);
}

bool SimMessageLoop::GetMessage(Message& out)
{
    for (;;) {
        PumpSources();
        if (Take(out))
            break;
        std::unique_lock lock(mutex);
        if (!queue.empty())
            continue;
        if (auto due = timers.NextDue()) {
            if (*due > clock.NowMs())
                clock.Advance(*due - clock.NowMs());
            continue;
        }
        if (sources.empty())
            posted.wait(lock, [&] { return !queue.empty() || !timers.Empty(); });
        else
            posted.wait_for(lock, std::chrono::milliseconds(10), [&] { return !queue.empty() || !timers.Empty(); });
    }
    return out.message != WM_QUIT;
}

bool SimMessageLoop::RunUntilIdle()
{
    Message message;
    while (PeekMessage(message)) {
        if (message.message == WM_QUIT)
            return false;
        DispatchMessage(message);
    }
    return true;
}

bool SimMessageLoop::RunFor(uint64_t milliseconds)
{
    uint64_t end = clock.NowMs() + milliseconds;
    for (;;) {
        if (!RunUntilIdle())
            return false;
        std::optional<uint64_t> due;
        {
            std::lock_guard lock(mutex);
            due = timers.NextDue();
        }
        if (!due || *due > end)
            break;
        if (*due > clock.NowMs())
            clock.Advance(*due - clock.NowMs());
    }
    if (end > clock.NowMs())
        clock.Advance(end - clock.NowMs());
    return RunUntilIdle();
}

} // namespace kiv
