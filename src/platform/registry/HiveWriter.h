#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// Writes hive files off the caller's thread. A flush hands over the whole
// text of the hive; when several arrive before the disk is done with the
// last, only the newest is written, so a burst of taps costs one atomic
// replace, and the caller never waits for an fsync.
namespace kiv {

class HiveWriter {
public:
    HiveWriter() = default;
    ~HiveWriter();
    HiveWriter(const HiveWriter&) = delete;
    HiveWriter& operator=(const HiveWriter&) = delete;

    // Queues the text for the path, replacing any text still queued for it.
    void Submit(const std::string& path, std::string text, bool stopBeforeRename);
    // Waits until everything submitted so far is on disk (or has failed);
    // gives 0 or the errno of the last failed write since the previous
    // wait. With a limit, false when it ran out first.
    bool Wait(int* error, std::chrono::milliseconds limit = std::chrono::milliseconds::max());

private:
    struct Pending {
        std::string text;
        bool stopBeforeRename = false;
    };
    void Run();

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    std::map<std::string, Pending> pending;
    bool writing = false;
    bool stopping = false;
    int lastError = 0;
    std::thread thread;
};

} // namespace kiv
