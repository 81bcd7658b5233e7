#pragma once

#include "platform/media/MediaEngine.h"

namespace kiv {

// Turns the engine's events into WM_COMMAND messages for the main window.
// It runs on the engine's thread, so it touches nothing but playingToggle
// and the message queue; every reaction happens on the main thread.
class PlayerEventSink final : public MediaEventSink {
public:
    void PlayStateChange(int32_t state) override;
    void MediaError() override;
};

} // namespace kiv
