/*
 * Reads ticks from the monotonic clock and the date from the system's wall clock, and holds the
 * pointer through which another clock can be put in place.
 */
#include "platform/clock/Clock.h"

#include <ctime>

namespace kiv {
namespace {

class LinuxClock final : public Clock {
public:
    uint32_t TickCount() override
    {
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // The cast keeps the low 32 bits, so the count wraps after about 49.7 days; 5 s and
        // 250000000 ns give 5250.
        return uint32_t(uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_nsec) / 1000000);
    }

    LocalTime Now() override
    {
        time_t seconds = time(nullptr);
        tm local {};
        localtime_r(&seconds, &local);
        return { local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
            local.tm_wday };
    }

    void Sleep(uint32_t milliseconds) override
    {
        timespec duration { time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L };
        // An interrupted nanosleep writes the time left into duration, so the loop sleeps just the
        // rest.
        while (nanosleep(&duration, &duration) != 0) { }
    }
};

LinuxClock linuxClock;
Clock* currentClock = &linuxClock;

} // namespace

Clock& GetClock()
{
    return *currentClock;
}
void SetClock(Clock* clock)
{
    currentClock = clock ? clock : &linuxClock;
}

} // namespace kiv
