#pragma once

#include "platform/window/Messages.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kiv {

// The timers of every window, keyed by (window, id), with due times in
// milliseconds on a 64-bit clock so nothing wraps. Shared by the Linux and
// the simulated loop; the owner locks.
class TimerTable {
public:
    void Set(uint32_t window, uint32_t id, uint32_t periodMs, uint64_t now);
    void Kill(uint32_t window, uint32_t id);
    bool Has(uint32_t window, uint32_t id) const;
    bool Empty() const { return timers.empty(); }

    // The earliest due time, if any timer runs.
    std::optional<uint64_t> NextDue() const;
    // Takes the timer due first at `now` (ties: the one set or last
    // fired longest ago) as a
    // WM_TIMER message and schedules its next due time a period after now.
    bool TakeDue(uint64_t now, Message& out);

private:
    struct Timer {
        uint32_t window;
        uint32_t id;
        uint32_t periodMs;
        uint64_t due;
        uint64_t order;
    };
    std::vector<Timer> timers;
    uint64_t nextOrder = 0;
};

} // namespace kiv
