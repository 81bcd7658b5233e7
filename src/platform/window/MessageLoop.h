#pragma once

#include "platform/window/Messages.h"

#include <cstdint>
#include <functional>

namespace kiv {

using LResult = intptr_t;
using WindowProc = std::function<LResult(uint32_t window, uint32_t message, WParam wParam, LParam lParam)>;

// The one message loop of the program. Posting is safe from any thread; all
// else is for the main thread. Timers belong to a window and an id, as on
// the phone: setting an existing timer again restarts it with the new
// period, and a timer repeats until it is killed (one-shot timers kill
// themselves in their handler).
//
// A due timer is delivered only when no posted message waits (timers are
// the lowest priority, as on the phone), at most once per due time: a timer
// that fell behind fires once and is then due a full period later, never in
// a burst.
class MessageLoop {
public:
    virtual ~MessageLoop() = default;

    virtual void Post(uint32_t window, uint32_t message, WParam wParam, LParam lParam) = 0;
    virtual void SetTimer(uint32_t window, uint32_t id, uint32_t periodMs) = 0;
    virtual void KillTimer(uint32_t window, uint32_t id) = 0;
    virtual bool HasTimer(uint32_t window, uint32_t id) = 0;

    // Blocks until a posted message or a due timer (delivered as WM_TIMER
    // with the id in wParam) is there; sleeps without spinning meanwhile.
    // Returns false once WM_QUIT has been taken, with its code in out.wParam.
    virtual bool GetMessage(Message& out) = 0;
    // Takes a message if one is waiting or due now; never blocks.
    virtual bool PeekMessage(Message& out) = 0;
    virtual void PostQuit(int exitCode) = 0;

    // Another source of events for the main thread: a display's event queue,
    // a class socket, a signal descriptor. `pump` runs on the main thread
    // before every wait, whenever `fd` is readable (fd -1: none), and at
    // least every `pollMs` while waiting (0: no polling; for sources that
    // have no descriptor to wait on). Pumps usually Post what they read.
    // Returns an id for RemoveSource.
    virtual int AddSource(int fd, uint32_t pollMs, std::function<void()> pump) = 0;
    virtual void RemoveSource(int id) = 0;
};

MessageLoop& GetMessageLoop();
// nullptr restores the default loop (the Linux loop, made on first use).
void SetMessageLoop(MessageLoop* loop);

inline void PostMessage(uint32_t window, uint32_t message, WParam wParam, LParam lParam)
{
    GetMessageLoop().Post(window, message, wParam, lParam);
}
inline void SetTimer(uint32_t window, uint32_t id, uint32_t periodMs)
{
    GetMessageLoop().SetTimer(window, id, periodMs);
}
inline void KillTimer(uint32_t window, uint32_t id)
{
    GetMessageLoop().KillTimer(window, id);
}

// The window procedures by window id. DispatchMessage hands a message to
// its window's procedure; a window without one, or message 0, answers 0.
void RegisterWindowProc(uint32_t window, WindowProc proc);
void UnregisterWindowProc(uint32_t window);
bool HasWindowProc(uint32_t window);
LResult DispatchMessage(const Message& message);
// Sends synchronously, as SendMessage does on the main thread.
LResult SendMessage(uint32_t window, uint32_t message, WParam wParam, LParam lParam);
// What a window answers for messages it does not handle.
LResult DefWindowProc(uint32_t window, uint32_t message, WParam wParam, LParam lParam);

} // namespace kiv
