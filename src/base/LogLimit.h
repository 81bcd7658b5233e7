#pragma once

#include <atomic>
#include <cstdint>

// Keeps a failure that repeats (every save into a read-only folder, every
// retry of a missing device) to one log line per period, and says how many
// were left out. Safe from any thread.
namespace kiv {

class LogLimit {
public:
    explicit LogLimit(int64_t periodMs = 60000)
        : periodMs(periodMs)
    {
    }

    // True when a line may be written now; *skipped (may be null) is set to
    // the lines held back since the last one written.
    bool Allow(int64_t nowMs, int* skipped = nullptr);
    // Allow() on the steady clock.
    bool AllowNow(int* skipped = nullptr);

private:
    const int64_t periodMs;
    std::atomic<int64_t> nextMs { INT64_MIN };
    std::atomic<int> held { 0 };
};

} // namespace kiv
