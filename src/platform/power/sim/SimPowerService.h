/*
 * Answers queries from public fields that a test can set, and logs actions as text in calls;
 * queries, waits and UserActivity leave no entry. Inject feeds the same queue that
 * WaitNotification reads, so a consumer's waiting loop runs as it would against a real service.
 */
#pragma once

#include "platform/power/PowerQueue.h"
#include "platform/power/PowerService.h"

#include <string>
#include <vector>

namespace kiv {

// A power manager for tests: records every call, and notifications are
// injected with Inject().
class SimPowerService final : public PowerService {
public:
    // Holds the exact texts in call order, such as "display off". There is no lock, so read it
    // when no other thread is calling in.
    std::vector<std::string> calls;
    uint32_t systemPowerState = POWER_STATE_ON;
    uint8_t percent = 80, acLineStatus = 0;
    bool displaySupported = true;
    bool notificationsWork = true;
    bool displayOn = true;

    void Inject(const PowerNotification& notification) { queue.Push(notification); }

    void SetUnattendedMode(bool on) override { calls.push_back(on ? "unattended on" : "unattended off"); }
    uint32_t GetSystemPowerState() override { return systemPowerState; }
    // Only logged: systemPowerState stays as the test set it.
    void SetSystemPowerState(uint32_t flags) override { calls.push_back("set state " + std::to_string(flags)); }
    void SetAudioPowerRequirement(bool pinned) override { calls.push_back(pinned ? "audio pinned" : "audio released"); }
    void ResetIdleTimer() override { calls.push_back("idle reset"); }
    void ReadPowerStatus(uint8_t& p, uint8_t& ac) override { p = percent, ac = acLineStatus; }
    bool DisplayPowerSupported() override { return displaySupported; }
    void SwitchDisplayPower(bool on) override
    {
        displayOn = on;
        calls.push_back(on ? "display on" : "display off");
    }
    bool RequestNotifications() override { return notificationsWork; }
    bool WaitNotification(PowerNotification& out) override { return queue.Wait(out); }
    void StopNotifications() override { calls.push_back("notifications stopped"); }
    void Stop() override { queue.Stop(); }
    void ResetStop() override { queue.ResetStop(); }
    // Pushes nothing, so a test that expects a notification after input has to inject it.
    void UserActivity() override { }

private:
    PowerQueue queue;
};

} // namespace kiv
