/*
 * Pull reports the loss to the listener synchronously on the caller's thread; a call before Start,
 * after Stop or without a listener is dropped and not kept for later.
 */
#pragma once

#include "platform/output/OutputWatcher.h"

// An output the test pulls by hand.
namespace kiv {

class SimOutputWatcher final : public OutputWatcher {
public:
    void SetListener(OutputListener* value) override { listener = value; }
    void Start() override { running = true; }
    void Stop() override { running = false; }

    void Pull(const std::string& why)
    {
        if (running && listener)
            listener->OnOutputLost(why);
    }

    bool running = false;

private:
    OutputListener* listener = nullptr;
};

} // namespace kiv
