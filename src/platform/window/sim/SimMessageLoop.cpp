/*
 * Runs the message loop on a simulated clock that jumps to the next due time instead of sleeping.
 * Messages leave through Take, which both GetMessage and PeekMessage use; RunUntilIdle drains and
 * dispatches what is ready, and RunFor moves the clock between such rounds. The mutex guards the
 * queue, the timers and the outside work count, but pumps run without it, so they can post.
 */
#include "platform/window/sim/SimMessageLoop.h"

#include <algorithm>
#include <chrono>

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
    // Called before the lock is taken, so the hook can call HasTimer or KillTimer without
    // deadlock.
    if (onSetTimer)
        onSetTimer(window, id, periodMs);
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

// The descriptor and poll period are ignored: Take runs the pump whenever it finds no posted
// message.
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

namespace {

// Far longer than any picture takes; only a worker that never answers
// meets it, and the run then goes on rather than hanging.
constexpr auto kOutsideWorkLimit = std::chrono::seconds(60);

} // namespace

void SimMessageLoop::BeginOutsideWork()
{
    std::lock_guard lock(mutex);
    ++outsideWork;
}

void SimMessageLoop::EndOutsideWork()
{
    {
        std::lock_guard lock(mutex);
        if (outsideWork > 0)
            --outsideWork;
    }
    posted.notify_all();
}

uint32_t SimMessageLoop::OutsideWorkWaitMs(uint32_t)
{
    return uint32_t(std::chrono::milliseconds(kOutsideWorkLimit).count());
}

void SimMessageLoop::AwaitOutsideWork()
{
    std::unique_lock lock(mutex);
    // Waits in real time and releases the lock meanwhile, so the worker can post. After a timeout
    // the count stays up, and a later call waits again.
    posted.wait_for(lock, kOutsideWorkLimit, [&] { return outsideWork == 0; });
}

size_t SimMessageLoop::QueuedCount()
{
    std::lock_guard lock(mutex);
    return queue.size();
}

void SimMessageLoop::PumpSources()
{
    // By id, looked up afresh each time: a pump may add or remove sources
    // (its own included) while it runs.
    std::vector<int> ids;
    for (const Source& source : sources)
        ids.push_back(source.id);
    for (int id : ids) {
        auto found = std::find_if(sources.begin(), sources.end(), [id](const Source& s) { return s.id == id; });
        if (found == sources.end() || !found->pump)
            continue;
        // The copy keeps the function alive if the pump removes its own source.
        std::function<void()> pump = found->pump;
        pump();
    }
}

bool SimMessageLoop::TakePosted(Message& out)
{
    std::lock_guard lock(mutex);
    if (queue.empty())
        return false;
    out = queue.front();
    queue.pop_front();
    return true;
}

// The same priorities as the Linux loop: posted, then sources, then timers.
bool SimMessageLoop::Take(Message& out)
{
    if (TakePosted(out))
        return true;
    PumpSources();
    if (TakePosted(out))
        return true;
    AwaitOutsideWork();
    // A result is posted before its work is ended, so it is already queued here and goes ahead of
    // a due timer.
    if (TakePosted(out))
        return true;
    std::lock_guard lock(mutex);
    return timers.TakeDue(clock.NowMs(), out);
}

bool SimMessageLoop::PeekMessage(Message& out)
{
    return Take(out);
}

bool SimMessageLoop::GetMessage(Message& out)
{
    for (;;) {
        if (Take(out))
            break;
        std::unique_lock lock(mutex);
        // A message may have come in since Take; advancing the clock first would deliver it late
        // in simulated time.
        if (!queue.empty())
            continue;
        if (auto due = timers.NextDue()) {
            // At 100 with a timer due at 140 the clock moves by 40, and the next Take delivers the
            // timer.
            if (*due > clock.NowMs())
                clock.Advance(*due - clock.NowMs());
            continue;
        }
        // Without sources only a post or a new timer ends the wait; with them, it also ends every
        // 10 real milliseconds so Take can pump again.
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
    // Ends even with repeating timers: a period is at least 1, so a fired timer is not due again
    // until the clock moves.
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
        // A timer due exactly at the end still fires: 100 ms from 0 with a 50 ms timer gives 50
        // and 100.
        if (!due || *due > end)
            break;
        if (*due > clock.NowMs())
            clock.Advance(*due - clock.NowMs());
    }
    // A handler may have moved the clock past the end, where the unsigned subtraction would wrap.
    if (end > clock.NowMs())
        clock.Advance(end - clock.NowMs());
    return RunUntilIdle();
}

} // namespace kiv
