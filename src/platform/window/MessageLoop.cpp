/*
 * Keeps the current loop as an atomic pointer it does not own, and builds the Linux loop on the
 * first request that finds it null.
 */
#include "platform/window/MessageLoop.h"

#include "platform/window/linux/LinuxMessageLoop.h"

#include <atomic>

namespace kiv {
namespace {

std::atomic<MessageLoop*> currentLoop { nullptr };

MessageLoop& DefaultLoop()
{
    static LinuxMessageLoop loop;
    return loop;
}

} // namespace

MessageLoop& GetMessageLoop()
{
    MessageLoop* loop = currentLoop.load(std::memory_order_acquire);
    return loop ? *loop : DefaultLoop();
}

void SetMessageLoop(MessageLoop* loop)
{
    currentLoop.store(loop, std::memory_order_release);
}

} // namespace kiv
