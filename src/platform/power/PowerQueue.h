#pragma once

#include "platform/power/PowerService.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace kiv {

// The watcher's message queue with its stop event: any thread pushes, the
// watcher waits for a notification or the stop.
class PowerQueue {
public:
    void Push(const PowerNotification& notification);
    bool Wait(PowerNotification& out); // false once stopped
    void Stop();
    void ResetStop();

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<PowerNotification> pending;
    bool stopped = false;
};

} // namespace kiv
