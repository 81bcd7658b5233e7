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

    // Work handed to another thread whose result comes back as a posted
    // message (a picture being decoded): BeginOutsideWork on the main thread
    // as it is handed over, EndOutsideWork (any thread) once its result has
    // been posted or the work was dropped. The real loop needs neither. The
    // simulated loop lets no simulated time pass while any is out: it waits
    // for the result before it lets a timer fall due, so a run on the
    // simulated clock shows the same frames every time.
    virtual void BeginOutsideWork() { }
    virtual void EndOutsideWork() { }
    // How long the main thread may wait for outside work whose result it
    // would rather show at once, when it can spare `ms` of its own time. The
    // simulated loop, whose clock stands still meanwhile, waits as long as
    // the work takes.
    virtual uint32_t OutsideWorkWaitMs(uint32_t ms) { return ms; }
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
