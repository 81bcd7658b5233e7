#include "platform/system/Signals.h"

#include "platform/window/MessageLoop.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace kiv {
namespace {

int signalFd = -1;
int source = 0;
int received = 0;

} // namespace

bool WatchTerminationSignals(std::function<void()> onSignal)
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    if (sigprocmask(SIG_BLOCK, &set, nullptr) != 0)
        return false;
    signalFd = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (signalFd < 0)
        return false;
    source = GetMessageLoop().AddSource(signalFd, 0, [onSignal] {
        signalfd_siginfo info;
        while (read(signalFd, &info, sizeof info) == ssize_t(sizeof info)) {
            if (++received >= 3)
                _exit(128 + int(info.ssi_signo));
            onSignal();
        }
    });
    return true;
}

void StopWatchingTerminationSignals()
{
    if (signalFd < 0)
        return;
    GetMessageLoop().RemoveSource(source);
    close(signalFd);
    signalFd = -1;
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

} // namespace kiv
