#include "platform/window/MessageLoop.h"

#include <cstdlib>

// FIXME: stands in for the program's message loop registry until it is
// part of the core; weak, so the core's own definitions win once they are.
namespace kiv {
namespace {
MessageLoop* installedLoop = nullptr;
}

__attribute__((weak)) MessageLoop& GetMessageLoop()
{
    if (!installedLoop)
        std::abort();
    return *installedLoop;
}

__attribute__((weak)) void SetMessageLoop(MessageLoop* loop)
{
    installedLoop = loop;
}

} // namespace kiv
