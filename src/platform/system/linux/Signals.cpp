/*
 * Receives SIGTERM and SIGINT through a signalfd on a thread of its own and ends the process if
 * the main thread does not react in time. A signal goes from Run to Arm, which sets the deadline,
 * and on to the onSignal callback; StartShutDownCountdown sets the same deadline from other
 * threads and wakes Run through an eventfd. StopWatchingTerminationSignals calls the count-down
 * off, otherwise Run times out into EndUnserved.
 */
#include "platform/system/Signals.h"

#include "base/Log.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace kiv {
namespace {

using SteadyClock = std::chrono::steady_clock;

struct SignalWatch {
    int signalFd = -1;
    int wakeFd = -1; // written to stop the thread or to start a count-down
    std::thread thread;
    std::function<void()> onSignal;
    std::function<void()> saveBeforeExit;
    std::mutex mutex; // guards the count-down below
    bool counting = false;
    SteadyClock::time_point deadline;
    std::string why;
    int exitCode = 1;
    std::atomic<bool> stopping { false };
};

// Never destroyed: a start-up that fails returns from main with the thread
// still waiting, and other threads may still ask for a count-down late.
SignalWatch& Watch()
{
    static SignalWatch* w = new SignalWatch;
    return *w;
}

sigset_t TerminationSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

// The first request wins: later ones change neither the deadline nor the exit code. Takes the
// mutex itself, so the caller must not hold it.
void Arm(SignalWatch& w, const std::string& why, int exitCode)
{
    std::lock_guard lock(w.mutex);
    if (w.counting)
        return;
    w.counting = true;
    w.why = why;
    w.exitCode = exitCode;
    w.deadline = SteadyClock::now() + std::chrono::seconds(ShutDownGraceSeconds);
}

[[noreturn]] void EndUnserved(SignalWatch& w)
{
    // Copied under the lock, so the mutex is free while the log and the save callback run.
    std::string why;
    {
        std::lock_guard lock(w.mutex);
        why = w.why;
    }
    LogMessage("shut-down: %s was not served within %d s; saving what can be saved and ending the process", why.c_str(),
        ShutDownGraceSeconds);
    if (w.saveBeforeExit)
        w.saveBeforeExit();
    LogMessage("shut-down: ended without the main thread");
    // _exit skips exit handlers and static destructors, which could clash with threads that still
    // run.
    _exit(w.exitCode);
}

void Run(SignalWatch& w)
{
    int received = 0;
    while (!w.stopping.load()) {
        // -1 waits without limit, as long as no count-down runs.
        int timeoutMs = -1;
        {
            std::lock_guard lock(w.mutex);
            if (w.counting) {
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(w.deadline - SteadyClock::now());
                // A deadline already past would give a negative number, which poll takes as "wait
                // for ever"; 0 makes it return at once.
                timeoutMs = int(std::max<int64_t>(0, left.count()));
            }
        }
        pollfd fds[2] = { { w.signalFd, POLLIN, 0 }, { w.wakeFd, POLLIN, 0 } };
        int ready = poll(fds, 2, timeoutMs);
        // Tested before the timeout, so a stop that arrives right at the deadline still prevents
        // the forced exit.
        if (w.stopping.load())
            return;
        if (ready == 0) {
            EndUnserved(w);
        }
        if (fds[1].revents & POLLIN) {
            // Reading resets the eventfd; left unread, it would make each later poll return
            // immediately.
            uint64_t value;
            (void)!read(w.wakeFd, &value, sizeof value);
        }
        signalfd_siginfo info;
        while (read(w.signalFd, &info, sizeof info) == ssize_t(sizeof info)) {
            // The third signal ends the process with 128 plus its number, 143 for SIGTERM (15).
            if (++received >= 3)
                _exit(128 + int(info.ssi_signo));
            Arm(w, std::string(strsignal(int(info.ssi_signo))) + " (signal " + std::to_string(info.ssi_signo) + ")",
                128 + int(info.ssi_signo));
            if (w.onSignal)
                w.onSignal();
        }
    }
}

} // namespace

bool WatchTerminationSignals(std::function<void()> onSignal, std::function<void()> saveBeforeExit)
{
    SignalWatch& w = Watch();
    // A second call changes nothing; the callbacks of the first stay in force.
    if (w.thread.joinable())
        return true;
    sigset_t set = TerminationSet();
    // A signalfd only receives signals that are blocked; unblocked ones would still take their
    // normal action.
    if (sigprocmask(SIG_BLOCK, &set, nullptr) != 0)
        return false;
    int signalFd = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    int wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (signalFd < 0 || wakeFd < 0) {
        if (signalFd >= 0)
            close(signalFd);
        if (wakeFd >= 0)
            close(wakeFd);
        sigprocmask(SIG_UNBLOCK, &set, nullptr);
        return false;
    }
    {
        std::lock_guard lock(w.mutex);
        w.signalFd = signalFd;
        w.wakeFd = wakeFd;
        w.counting = false;
    }
    // Set before the thread starts, because Run reads the callbacks without the lock.
    w.onSignal = std::move(onSignal);
    w.saveBeforeExit = std::move(saveBeforeExit);
    w.stopping.store(false);
    // The new thread inherits the blocked mask, as every later one does.
    w.thread = std::thread([&w] { Run(w); });
    return true;
}

void StopWatchingTerminationSignals()
{
    SignalWatch& w = Watch();
    if (!w.thread.joinable())
        return;
    // Set before the wake-up, so the woken thread finds it. The join means neither callback may
    // call this function.
    w.stopping.store(true);
    uint64_t one = 1;
    (void)!write(w.wakeFd, &one, sizeof one);
    w.thread.join();
    {
        std::lock_guard lock(w.mutex);
        // Closed only after the join and under the lock, so StartShutDownCountdown cannot write to
        // a descriptor that is already closed.
        close(w.signalFd);
        close(w.wakeFd);
        w.signalFd = w.wakeFd = -1;
        w.counting = false;
    }
    w.onSignal = {};
    w.saveBeforeExit = {};
    sigset_t set = TerminationSet();
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void StartShutDownCountdown(const char* why)
{
    SignalWatch& w = Watch();
    std::lock_guard lock(w.mutex);
    if (w.wakeFd < 0 || w.counting)
        return;
    w.counting = true;
    w.why = why;
    w.exitCode = 1;
    w.deadline = SteadyClock::now() + std::chrono::seconds(ShutDownGraceSeconds);
    // Run may sit in a poll without a time limit; the wake-up makes it compute a timeout from the
    // new deadline.
    uint64_t one = 1;
    (void)!write(w.wakeFd, &one, sizeof one);
}

} // namespace kiv
