#pragma once

#include "platform/window/MessageLoop.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <utility>

namespace kiv::test {

// A message loop for the player's tests: posted messages in a queue that
// any thread may fill, timers due on the installed clock. Not the
// program's loop; only what these tests need.
class TestMessageLoop final : public MessageLoop {
public:
    void Post(uint32_t window, uint32_t message, WParam wParam, LParam lParam) override;
    void SetTimer(uint32_t window, uint32_t id, uint32_t periodMs) override;
    void KillTimer(uint32_t window, uint32_t id) override;
    bool HasTimer(uint32_t window, uint32_t id) override;
    bool GetMessage(Message& out) override;
    bool PeekMessage(Message& out) override;
    void PostQuit(int exitCode) override;

    // Waits up to timeoutMs of real time for a message or a due timer.
    bool WaitMessage(Message& out, uint32_t timeoutMs);

private:
    struct Timer {
        uint32_t periodMs;
        uint32_t dueTick;
    };
    bool TakeLocked(Message& out);

    std::mutex mutex;
    std::condition_variable posted;
    std::deque<Message> queue;
    std::map<std::pair<uint32_t, uint32_t>, Timer> timers;
};

} // namespace kiv::test
