#pragma once

#include "platform/clock/Clock.h"

#include <atomic>
#include <mutex>

namespace kiv {

// A clock that moves only when told: tests and the headless driver advance
// it, so everything timed runs the same on every machine. Sleep advances it
// too, so code that waits simply moves time on.
class SimClock final : public Clock {
public:
    explicit SimClock(uint64_t startMs = 0)
        : nowMs(startMs)
    {
    }

    uint32_t TickCount() override { return uint32_t(nowMs.load()); }
    LocalTime Now() override;
    void Sleep(uint32_t milliseconds) override { Advance(milliseconds); }

    uint64_t NowMs() const { return nowMs.load(); }
    void Advance(uint64_t milliseconds) { nowMs += milliseconds; }
    // The local time at the clock's current instant; it runs on from there.
    void SetLocalTime(const LocalTime& time);

private:
    std::atomic<uint64_t> nowMs;
    std::mutex timeMutex;
    LocalTime base { 2026, 1, 1, 12, 0, 0, 4 };
    uint64_t baseMs = 0;
};

} // namespace kiv
