#pragma once

#include <cstdint>

// Keeping the device awake and the audio powered while the player runs,
// and switching the display off when nobody looks at it.
namespace kiv {

struct PowerState {
    int32_t keepAwakePeriod = 0; // ms, the period of the keep-awake timer
    uint32_t savedPowerFlags = 0; // the power state found at start
};
extern PowerState powerState;

// Start-up's power step: display-off support, unattended mode and the audio
// requirement (unless "SafeMode"), then the keep-awake period.
void SetUpPower();
void ComputeKeepAwakePeriod();
void SwitchDisplayOff();
// A remote command right after the display came on must not keep it on.
void GuardDisplayAfterWake();
void RestorePower();
// The keep-awake timer's handler.
void SystemIdleTimerReset();

} // namespace kiv
