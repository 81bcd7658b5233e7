/*
 * Hands out the installed window-class service or, while none is set, one shared socket service;
 * the pointer is not owned, and null restores the sockets.
 */
#include "platform/classes/WindowClasses.h"

#include "platform/classes/linux/SocketClasses.h"

#include <atomic>

namespace kiv {
namespace {

std::atomic<WindowClasses*> current { nullptr };

} // namespace

WindowClasses& GetWindowClasses()
{
    static SocketClasses sockets;
    WindowClasses* classes = current.load();
    return classes ? *classes : sockets;
}

void SetWindowClasses(WindowClasses* classes)
{
    current.store(classes);
}

} // namespace kiv
