#pragma once

#include <cstdint>

namespace kiv {

struct LocalTime {
    int year, month, day; // month 1..12
    int hour, minute, second;
    int dayOfWeek; // 0 = Sunday
};

// Time as the program sees it. The Linux clock is the monotonic clock and
// the local time zone; the simulated clock only moves when a test moves it,
// so timers, fades and kinetic scrolling run the same every time.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; wraps like a 32-bit tick count.
    virtual uint32_t TickCount() = 0;
    virtual LocalTime Now() = 0;
    // Blocks the calling thread (the simulated clock advances instead).
    virtual void Sleep(uint32_t milliseconds) = 0;
};

// The clock all of the program reads. Defaults to the Linux clock.
Clock& GetClock();
void SetClock(Clock* clock); // nullptr restores the default

inline uint32_t GetTickCount()
{
    return GetClock().TickCount();
}

} // namespace kiv
