#pragma once

#include <cstdint>

// The values behind the status bar (device/StatusValues.h): read from the
// system state at start-up, then kept up to date by the clock timer, the
// power watcher and the status messages of other programs.
namespace kiv {

void SetBatteryState(uint8_t percent, uint8_t acStatus);
void ReadNetwork();
void UpdateClock();
void ReadSoundMode();
void ReadStatusIcons();
void ReadSignalStrength();

// The status messages' arithmetic, shared with the messages that other
// programs post.
inline uint8_t SignalBarsFromRaw(uint32_t raw)
{
    return uint8_t((raw & 0xFF) / 17);
}

} // namespace kiv
