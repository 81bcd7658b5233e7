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

// The sink's own codes, beside the play states it passes on.
enum : uint32_t {
    FirstPlayingCommand = 201, // the first of each pair of playing events
    AfterStoppedCommand = 204, // follows every stopped event
};

} // namespace kiv
