/*
 * Lets one caller through per period by moving a shared deadline atomically; the calls refused in
 * between are counted.
 */
#include "base/LogLimit.h"

#include <chrono>

namespace kiv {

bool LogLimit::Allow(int64_t nowMs, int* skipped)
{
    int64_t next = nextMs.load();
    // Of the threads that read the same deadline, one wins the exchange and the rest count as
    // held.
    if (nowMs < next || !nextMs.compare_exchange_strong(next, nowMs + periodMs)) {
        held.fetch_add(1);
        return false;
    }
    const int count = held.exchange(0);
    if (skipped)
        *skipped = count;
    return true;
}

bool LogLimit::AllowNow(int* skipped)
{
    using namespace std::chrono;
    return Allow(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count(), skipped);
}

} // namespace kiv
