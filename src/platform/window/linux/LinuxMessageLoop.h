#pragma once

#include <atomic>
#include <thread>

#include "platform/window/MessageLoop.h"
#include "platform/window/TimerTable.h"

#include <deque>
#include <mutex>
#include <vector>

namespace kiv {

// The real loop: a locked queue, timers on the monotonic clock, and a
// poll() on an eventfd (written by Post from any thread) plus the added
// sources. Waits with no timeout at all when no timer runs and no source
// polls, so an idle player costs no CPU.
class LinuxMessageLoop final : public MessageLoop {
public:
    LinuxMessageLoop();
    ~LinuxMessageLoop() override;

    void Post(uint32_t window, uint32_t message, WParam wParam, LParam lParam) override;
    void SetTimer(uint32_t window, uint32_t id, uint32_t periodMs) override;
    void KillTimer(uint32_t window, uint32_t id) override;
    bool HasTimer(uint32_t window, uint32_t id) override;
    bool GetMessage(Message& out) override;
    bool PeekMessage(Message& out) override;
    void PostQuit(int exitCode) override;
    int AddSource(int fd, uint32_t pollMs, std::function<void()> pump) override;
    void RemoveSource(int id) override;

private:
    struct Source {
        int id;
        int fd;
        uint32_t pollMs;
        std::function<void()> pump;
    };

    bool Take(Message& out);
    bool TakePosted(Message& out);
    bool TakeTimer(Message& out);
    void PumpSources();
    void Wait();
    void Wake();
    static uint64_t NowMs();

    std::mutex mutex;
    std::deque<Message> queue;
    TimerTable timers;
    std::vector<Source> sources;
    int nextSourceId = 1;
    int wakeFd = -1;
    std::atomic<std::thread::id> loopThread {};
};

} // namespace kiv
