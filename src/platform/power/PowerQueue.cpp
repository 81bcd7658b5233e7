/*
 * Hands power notifications from pushing threads to a waiting one, in order of arrival, under one
 * mutex.
 */
#include "platform/power/PowerQueue.h"

namespace kiv {

void PowerQueue::Push(const PowerNotification& notification)
{
    {
        std::lock_guard lock(mutex);
        // A watcher that fell behind only needs the newest battery report.
        if (pending.size() > 64)
            pending.pop_front();
        pending.push_back(notification);
    }
    changed.notify_one();
}

bool PowerQueue::Wait(PowerNotification& out)
{
    std::unique_lock lock(mutex);
    // The predicate covers spurious wake-ups and anything pushed before the wait began.
    changed.wait(lock, [this] { return stopped || !pending.empty(); });
    // A stop wins over notifications still queued, and holds until ResetStop, which discards them.
    if (stopped)
        return false;
    out = pending.front();
    pending.pop_front();
    return true;
}

void PowerQueue::Stop()
{
    {
        std::lock_guard lock(mutex);
        stopped = true;
    }
    changed.notify_all();
}

void PowerQueue::ResetStop()
{
    std::lock_guard lock(mutex);
    stopped = false;
    pending.clear();
}

} // namespace kiv
