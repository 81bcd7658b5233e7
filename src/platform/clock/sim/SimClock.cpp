#include "platform/clock/sim/SimClock.h"

namespace kiv {

void SimClock::SetLocalTime(const LocalTime& time)
{
    std::lock_guard lock(timeMutex);
    base = time;
    baseMs = nowMs.load();
}

LocalTime SimClock::Now()
{
    std::lock_guard lock(timeMutex);
    // Only the time of day and the weekday run on; a test that needs a
    // calendar change sets the time again.
    uint64_t seconds = (nowMs.load() - baseMs) / 1000 + uint64_t(base.hour) * 3600 + base.minute * 60 + base.second;
    uint64_t days = seconds / 86400;
    seconds %= 86400;
    LocalTime now = base;
    now.hour = int(seconds / 3600);
    now.minute = int(seconds / 60 % 60);
    now.second = int(seconds % 60);
    now.dayOfWeek = int((uint64_t(base.dayOfWeek) + days) % 7);
    return now;
}

} // namespace kiv
