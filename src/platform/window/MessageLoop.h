#pragma once

#include "platform/window/Messages.h"

#include <cstdint>

namespace kiv {

// The one message loop of the program. Posting is safe from any thread; all
// else is for the main thread. Timers belong to a window and an id, as on
// the phone: setting an existing timer again restarts it with the new
// period, and a timer repeats until it is killed (one-shot timers kill
// themselves in their handler).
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
};

MessageLoop& GetMessageLoop();
void SetMessageLoop(MessageLoop* loop);

inline void PostMessage(uint32_t window, uint32_t message, WParam wParam, LParam lParam)
{
    GetMessageLoop().Post(window, message, wParam, lParam);
}
inline void SetTimer(uint32_t window, uint32_t id, uint32_t periodMs) { GetMessageLoop().SetTimer(window, id, periodMs); }
inline void KillTimer(uint32_t window, uint32_t id) { GetMessageLoop().KillTimer(window, id); }

}  // namespace kiv
