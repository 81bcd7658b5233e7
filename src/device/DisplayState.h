#pragma once

#include <atomic>
#include <cstdint>

// Whether the display is off, written by the main thread and by the power
// watcher.
namespace kiv {

extern std::atomic<bool> displayOff;
extern std::atomic<uint32_t> displayOnTick;  // 0 until the display was first reported on
extern bool displayOffSupported;

}  // namespace kiv
