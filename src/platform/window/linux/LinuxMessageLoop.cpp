#include "platform/window/linux/LinuxMessageLoop.h"

#include <thread>

#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace kiv {

LinuxMessageLoop::LinuxMessageLoop()
{
    wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

LinuxMessageLoop::~LinuxMessageLoop()
{
    if (wakeFd >= 0)
        close(wakeFd);
}

uint64_t LinuxMessageLoop::NowMs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_nsec) / 1000000;
}

void LinuxMessageLoop::Post(uint32_t window, uint32_t message, WParam wParam, LParam lParam)
{
    {
        std::lock_guard lock(mutex);
        queue.push_back({ window, message, wParam, lParam });
    }
    Wake();
}

void LinuxMessageLoop::Wake()
{
    if (wakeFd >= 0) {
        uint64_t one = 1;
        // A full counter still wakes the reader; nothing to do on failure.
        [[maybe_unused]] ssize_t written = write(wakeFd, &one, sizeof one);
    }
}

void LinuxMessageLoop::SetTimer(uint32_t window, uint32_t id, uint32_t periodMs)
{
    {
        std::lock_guard lock(mutex);
        timers.Set(window, id, periodMs, NowMs());
    }
    // The power watcher starts timers from its own thread while the main
    // thread may be asleep until a much later timer: wake it to re-plan.
    if (std::this_thread::get_id() != loopThread.load())
        Wake();
}

void LinuxMessageLoop::KillTimer(uint32_t window, uint32_t id)
{
    std::lock_guard lock(mutex);
    timers.Kill(window, id);
}

bool LinuxMessageLoop::HasTimer(uint32_t window, uint32_t id)
{
    std::lock_guard lock(mutex);
    return timers.Has(window, id);
}

void LinuxMessageLoop::PostQuit(int exitCode)
{
    Post(0, WM_QUIT, WParam(intptr_t(exitCode)), 0);
}

int LinuxMessageLoop::AddSource(int fd, uint32_t pollMs, std::function<void()> pump)
{
    int id = nextSourceId++;
    sources.push_back({ id, fd, pollMs, std::move(pump) });
    return id;
}

void LinuxMessageLoop::RemoveSource(int id)
{
    std::erase_if(sources, [id](const Source& s) { return s.id == id; });
}

bool LinuxMessageLoop::TakePosted(Message& out)
{
    std::lock_guard lock(mutex);
    if (queue.empty())
        return false;
    out = queue.front();
    queue.pop_front();
    return true;
}

bool LinuxMessageLoop::TakeTimer(Message& out)
{
    std::lock_guard lock(mutex);
    return timers.TakeDue(NowMs(), out);
}

// Posted messages first, then whatever the sources have (input), and only
// then a due timer: a handler slower than its timer's period must not shut
// out the pen and the keys.
bool LinuxMessageLoop::Take(Message& out)
{
    if (TakePosted(out))
        return true;
    PumpSources();
    return TakePosted(out) || TakeTimer(out);
}

void LinuxMessageLoop::PumpSources()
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
        std::function<void()> pump = found->pump;
        pump();
    }
}

void LinuxMessageLoop::Wait()
{
    loopThread = std::this_thread::get_id();
    int timeout = -1;
    {
        std::lock_guard lock(mutex);
        if (!queue.empty())
            return;
        if (auto due = timers.NextDue()) {
            uint64_t now = NowMs();
            timeout = *due <= now ? 0 : int(std::min<uint64_t>(*due - now, INT_MAX));
        }
    }
    std::vector<pollfd> fds;
    fds.push_back({ wakeFd, POLLIN, 0 });
    for (const Source& source : sources) {
        if (source.fd >= 0)
            fds.push_back({ source.fd, POLLIN, 0 });
        if (source.pollMs > 0)
            timeout = timeout < 0 ? int(source.pollMs) : std::min(timeout, int(source.pollMs));
    }
    if (wakeFd < 0 && timeout < 0)
        timeout = 10; // no eventfd: fall back to polling rather than hang
    int ready = poll(fds.data(), fds.size(), timeout);
    if (ready > 0 && (fds[0].revents & POLLIN)) {
        uint64_t count = 0;
        [[maybe_unused]] ssize_t got = read(wakeFd, &count, sizeof count);
    }
}

bool LinuxMessageLoop::PeekMessage(Message& out)
{
    return Take(out);
}

bool LinuxMessageLoop::GetMessage(Message& out)
{
    while (!Take(out))
        Wait();
    return out.message != WM_QUIT;
}

} // namespace kiv
