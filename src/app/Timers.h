#pragma once

#include "base/TimerIds.h"
#include "device/PeriodicTimers.h"

#include <cstdint>

// The main window's timer handler and the timers the shell itself runs.
namespace kiv {

void OnTimer(uint32_t id);

} // namespace kiv
