/*
 * Runs one background thread, started by the first Submit, that takes queued texts path by path
 * and passes them to ReplaceHiveFile. The mutex guards all shared state but is released during the
 * disk write, so newer text can be queued meanwhile. wake announces work or the stop, and done
 * tells Wait that nothing is left.
 */
#include "platform/registry/HiveWriter.h"

#include "base/Log.h"
#include "base/LogLimit.h"
#include "platform/registry/HiveFile.h"

#include <cerrno>
#include <cstring>

namespace kiv {

HiveWriter::~HiveWriter()
{
    {
        std::lock_guard lock(mutex);
        // Set under the mutex so that the thread cannot miss it between testing its condition and
        // going to sleep.
        stopping = true;
    }
    wake.notify_all();
    if (thread.joinable())
        thread.join();
}

void HiveWriter::Submit(const std::string& path, std::string text, bool stopBeforeRename)
{
    {
        std::lock_guard lock(mutex);
        pending[path] = { std::move(text), stopBeforeRename };
        if (!thread.joinable())
            thread = std::thread([this] { Run(); });
    }
    wake.notify_all();
}

bool HiveWriter::Wait(int* error, std::chrono::milliseconds limit)
{
    std::unique_lock lock(mutex);
    auto idle = [this] { return pending.empty() && !writing; };
    // Kept apart because adding the largest duration to the current time in wait_for would
    // overflow.
    if (limit == std::chrono::milliseconds::max())
        done.wait(lock, idle);
    else if (!done.wait_for(lock, limit, idle))
        return false;
    if (error)
        *error = lastError;
    // Each failure is reported once; a wait that timed out has left it for the next one.
    lastError = 0;
    return true;
}

void HiveWriter::Run()
{
    std::unique_lock lock(mutex);
    while (true) {
        wake.wait(lock, [this] { return stopping || !pending.empty(); });
        // What is queued is still written when asked to stop: it is the
        // latest state, and the end of the process waits for it.
        if (pending.empty())
            return;
        auto first = pending.begin();
        std::string path = first->first;
        Pending job = std::move(first->second);
        pending.erase(first);
        // pending may be empty from here on, and this flag keeps Wait from returning before the
        // write is done.
        writing = true;
        lock.unlock();
        const int error = ReplaceHiveFile(path, job.text, job.stopBeforeRename);
        lock.lock();
        writing = false;
        if (error) {
            lastError = error;
            // A read-only or full folder fails every save the same way.
            static LogLimit limit;
            int skipped = 0;
            if (error != ECANCELED && limit.AllowNow(&skipped))
                LogMessage(
                    "Registry: cannot write %s: %s (%d more not logged)", path.c_str(), std::strerror(error), skipped);
        }
        if (pending.empty())
            done.notify_all();
    }
}

} // namespace kiv
