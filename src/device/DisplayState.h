#pragma once

#include "base/SharedValue.h"

#include <atomic>
#include <cstdint>

// Whether the display is off, written by the main thread and by the power
// watcher.
namespace kiv {

struct DisplayState {
    SharedValue<bool> displayOff { false };
    SharedValue<uint32_t> displayOnTick { 0 }; // 0 until the display was first reported on
    bool displayOffSupported = false;
};
extern DisplayState displayState;

} // namespace kiv
