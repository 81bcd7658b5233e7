/*
 * Keeps the running timers in an unsorted vector that is scanned for each request. Firing does not
 * remove a timer, it only moves its due time; Kill alone takes it out. Set and TakeDue both draw
 * from nextOrder, which settles ties between equal due times.
 */
#include "platform/window/TimerTable.h"

#include <algorithm>

namespace kiv {

void TimerTable::Set(uint32_t window, uint32_t id, uint32_t periodMs, uint64_t now)
{
    // A period of 0 would be due forever and starve the queue; the phone
    // treated it as the shortest period too.
    uint32_t period = std::max<uint32_t>(periodMs, 1);
    for (Timer& timer : timers) {
        if (timer.window == window && timer.id == id) {
            timer.periodMs = period;
            timer.due = now + period;
            // A restarted timer queues behind others due at the same millisecond.
            timer.order = nextOrder++;
            return;
        }
    }
    timers.push_back({ window, id, period, now + period, nextOrder++ });
}

void TimerTable::Kill(uint32_t window, uint32_t id)
{
    std::erase_if(timers, [&](const Timer& t) { return t.window == window && t.id == id; });
}

bool TimerTable::Has(uint32_t window, uint32_t id) const
{
    return std::any_of(timers.begin(), timers.end(), [&](const Timer& t) { return t.window == window && t.id == id; });
}

std::optional<uint64_t> TimerTable::NextDue() const
{
    if (timers.empty())
        return std::nullopt;
    uint64_t due = timers.front().due;
    for (const Timer& timer : timers)
        due = std::min(due, timer.due);
    return due;
}

bool TimerTable::TakeDue(uint64_t now, Message& out)
{
    Timer* first = nullptr;
    for (Timer& timer : timers) {
        if (timer.due > now)
            continue;
        if (!first || timer.due < first->due || (timer.due == first->due && timer.order < first->order))
            first = &timer;
    }
    if (!first)
        return false;
    out = { first->window, WM_TIMER, WParam(first->id), 0 };
    // Counted from now, not from the old due time: period 10, due at 100 and taken at 135 gives
    // 145, and the missed periods are dropped.
    first->due = now + first->periodMs;
    first->order = nextOrder++;
    return true;
}

} // namespace kiv
