#pragma once

#include <cstdint>

// The power manager as the player uses it: keep the system awake and the
// audio powered while it runs, follow power transitions and battery
// reports, switch the display off on request.
//
// On Linux (PowerServiceLinux) the "unattended mode" is a systemd-logind
// inhibitor lock, transitions come from logind's PrepareForSleep and from
// input while the display is off, battery reports from UPower. A missing
// service is logged and its calls do nothing.
namespace kiv {

enum : uint32_t {
    POWER_STATE_ON = 0x00010000,
    POWER_STATE_IDLE = 0x00100000,
    POWER_STATE_UNATTENDED = 0x00400000,
    PBT_TRANSITION = 0x1,
    PBT_POWERINFOCHANGE = 0x8,
};

struct PowerNotification {
    uint32_t type = 0; // PBT_TRANSITION or PBT_POWERINFOCHANGE
    uint32_t flags = 0; // transitions: the new power state flags
    uint8_t acLineStatus = 255; // battery reports: 0 off, 1 on, 255 unknown
    uint8_t batteryLifePercent = 255;
};

class PowerService {
public:
    virtual ~PowerService() = default;

    virtual void SetUnattendedMode(bool on) = 0;
    virtual uint32_t GetSystemPowerState() = 0;
    virtual void SetSystemPowerState(uint32_t flags) = 0;
    virtual void SetAudioPowerRequirement(bool pinned) = 0;
    virtual void ResetIdleTimer() = 0;
    // Percentage (255 when unknown) and AC line status (0, 1, 255 unknown).
    virtual void ReadPowerStatus(uint8_t& percent, uint8_t& acLineStatus) = 0;

    // Whether the display can be switched off, and switching it.
    virtual bool DisplayPowerSupported() = 0;
    virtual void SwitchDisplayPower(bool on) = 0;

    // The watcher's side: subscribe, wait, unsubscribe. WaitNotification
    // blocks until a notification or Stop(); it returns false once stopped.
    virtual bool RequestNotifications() = 0;
    virtual bool WaitNotification(PowerNotification& out) = 0;
    virtual void StopNotifications() = 0;
    virtual void Stop() = 0;
    virtual void ResetStop() = 0;

    // From any thread: the user pressed a key or touched the screen. While
    // the display is off this is the "display on" transition.
    virtual void UserActivity() = 0;
};

PowerService& GetPowerService();
void SetPowerService(PowerService* service); // nullptr restores the Linux one

} // namespace kiv
