#pragma once

#include "platform/clock/sim/SimClock.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/TimerTable.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace kiv {

// The loop on a simulated clock. Timers fall due only as the clock moves:
// a test advances it (RunFor) or lets the loop jump to the next due timer
// (GetMessage with nothing queued). Posting from other threads still works
// and wakes a waiting GetMessage.
class SimMessageLoop final : public MessageLoop {
public:
    explicit SimMessageLoop(SimClock& clock)
        : clock(clock)
    {
    }

    void Post(uint32_t window, uint32_t message, WParam wParam, LParam lParam) override;
    void SetTimer(uint32_t window, uint32_t id, uint32_t periodMs) override;
    void KillTimer(uint32_t window, uint32_t id) override;
    bool HasTimer(uint32_t window, uint32_t id) override;
    // With nothing queued and nothing due, jumps the clock to the next timer;
    // with no timer either, waits for a post from another thread.
    bool GetMessage(Message& out) override;
    bool PeekMessage(Message& out) override;
    void PostQuit(int exitCode) override;
    // Sources are pumped (never waited on) before every take.
    int AddSource(int fd, uint32_t pollMs, std::function<void()> pump) override;
    void RemoveSource(int id) override;
    // Outside work is done at once in simulated time: its result is awaited
    // (in real time, for at most a minute) before any timer falls due.
    void BeginOutsideWork() override;
    void EndOutsideWork() override;
    uint32_t OutsideWorkWaitMs(uint32_t ms) override;

    // Dispatches everything queued and due now, then moves the clock on to
    // each timer due within `milliseconds`, in order, dispatching as it
    // goes; ends with the clock exactly `milliseconds` later. Returns false
    // if WM_QUIT was taken (the rest of the time is not run).
    bool RunFor(uint64_t milliseconds);
    // Dispatches what is queued and due now, without moving the clock.
    bool RunUntilIdle();
    size_t QueuedCount();

    // Told of every timer started, before it is set: tests see where in a
    // sequence a timer began.
    std::function<void(uint32_t window, uint32_t id, uint32_t periodMs)> onSetTimer;

private:
    bool Take(Message& out);
    bool TakePosted(Message& out);
    void PumpSources();
    void AwaitOutsideWork();

    SimClock& clock;
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<Message> queue;
    TimerTable timers;
    struct Source {
        int id;
        std::function<void()> pump;
    };
    std::vector<Source> sources;
    int nextSourceId = 1;
    int outsideWork = 0; // under mutex
};

} // namespace kiv
