/*
 * Maps window ids to procedures and runs them on the caller's stack. SendMessage goes through
 * DispatchMessage, so sent and dispatched messages reach the same procedure, with DefWindowProc as
 * the fallback.
 */
#include "platform/window/MessageLoop.h"

#include <map>

namespace kiv {
namespace {

// Main-thread only, like the windows themselves.
std::map<uint32_t, WindowProc>& Procs()
{
    static std::map<uint32_t, WindowProc> procs;
    return procs;
}

} // namespace

void RegisterWindowProc(uint32_t window, WindowProc proc)
{
    // Registering a window again replaces its procedure.
    Procs()[window] = std::move(proc);
}
void UnregisterWindowProc(uint32_t window)
{
    Procs().erase(window);
}
bool HasWindowProc(uint32_t window)
{
    return Procs().count(window) != 0;
}

LResult DispatchMessage(const Message& message)
{
    auto found = Procs().find(message.window);
    // Calling an empty std::function would throw, so one registered empty is treated like a
    // missing one, though HasWindowProc still reports it.
    if (found == Procs().end() || !found->second)
        return DefWindowProc(message.window, message.message, message.wParam, message.lParam);
    // Copy: a procedure may unregister itself while it runs.
    WindowProc proc = found->second;
    return proc(message.window, message.message, message.wParam, message.lParam);
}

LResult SendMessage(uint32_t window, uint32_t message, WParam wParam, LParam lParam)
{
    return DispatchMessage({ window, message, wParam, lParam });
}

LResult DefWindowProc(uint32_t, uint32_t, WParam, LParam)
{
    return 0;
}

} // namespace kiv
