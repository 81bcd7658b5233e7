/*
 * Talks to logind, UPower and the screen saver over D-Bus to hold off sleep, read the battery and
 * hear of a resume. Whatever touches the bus goes through DbusThread's Invoke or arrives in a
 * signal callback. Callbacks and UserActivity push notifications into one queue, which
 * WaitNotification empties. displayPoweredOff links the two sides: SwitchDisplayPower sets it when
 * the display goes dark, and input or a resume clears it. Switching the display is left to hooks
 * handed in through SetDisplayPowerSwitch.
 */
#include "platform/dbus/linux/DbusThread.h"
#include "platform/power/DisplayPowerSwitch.h"
#include "platform/power/PowerQueue.h"
#include "platform/power/PowerService.h"

#include "base/Log.h"

#include <gio/gunixfdlist.h>

#include <atomic>
#include <cmath>
#include <unistd.h>

namespace kiv {
namespace {

constexpr const char* logindName = "org.freedesktop.login1";
constexpr const char* upowerName = "org.freedesktop.UPower";
constexpr const char* displayDevicePath = "/org/freedesktop/UPower/devices/DisplayDevice";

DisplayPowerSwitch displaySwitch;

class PowerServiceLinux final : public PowerService {
public:
    void SetUnattendedMode(bool on) override
    {
        // The lambda refers to the parameter on, so Invoke must not return before it has run.
        DbusThread::Instance().Invoke([&] { on ? TakeInhibitor() : ReleaseInhibitor(); });
    }

    // Linux keeps no power state the player could change; report "on".
    uint32_t GetSystemPowerState() override { return POWER_STATE_ON; }
    void SetSystemPowerState(uint32_t) override { }
    // The inhibitor keeps the sound device running with the system.
    void SetAudioPowerRequirement(bool) override { }

    void ResetIdleTimer() override
    {
        DbusThread::Instance().Invoke([this] {
            // After one failed call screenSaverGone keeps bus null, so later resets return here
            // without another call or log line; nothing sets the flag back.
            GDBusConnection* bus = screenSaverGone ? nullptr : DbusThread::Instance().SessionBus();
            if (!bus)
                return;
            GError* error = nullptr;
            // NO_AUTO_START keeps the call from launching a screen saver that is not running, and
            // the 1000 ms limit bounds the wait for one that does not answer.
            GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.ScreenSaver",
                "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "SimulateUserActivity", nullptr, nullptr,
                G_DBUS_CALL_FLAGS_NO_AUTO_START, 1000, nullptr, &error);
            if (reply) {
                g_variant_unref(reply);
            } else {
                LogMessage("power: no screen saver to keep awake: %s", error ? error->message : "?");
                screenSaverGone = true;
                g_clear_error(&error);
            }
        });
    }

    void ReadPowerStatus(uint8_t& percent, uint8_t& acLineStatus) override
    {
        // The result is written through the caller's references, so this too needs Invoke to
        // finish the lambda first.
        DbusThread::Instance().Invoke([&] { ReadBattery(percent, acLineStatus); });
    }

    bool DisplayPowerSupported() override { return displaySwitch.supported && displaySwitch.supported(); }

    void SwitchDisplayPower(bool on) override
    {
        // Noted even when there is no hook, so that the next UserActivity still reports the change
        // to on.
        displayPoweredOff = !on;
        if (displaySwitch.switchPower)
            displaySwitch.switchPower(on);
    }

    bool RequestNotifications() override
    {
        DbusThread::Instance().Invoke([this] { Subscribe(); });
        return true; // input still turns the display on without any service
    }

    bool WaitNotification(PowerNotification& out) override { return queue.Wait(out); }

    void StopNotifications() override
    {
        DbusThread::Instance().Invoke([this] { Unsubscribe(); });
    }

    void Stop() override { queue.Stop(); }
    void ResetStop() override { queue.ResetStop(); }

    void UserActivity() override
    {
        // exchange tests and clears in one step: when several threads report input at once, one of
        // them turns the display on and the others return.
        if (!displayPoweredOff.exchange(false))
            return;
        if (displaySwitch.switchPower)
            displaySwitch.switchPower(true);
        queue.Push({ PBT_TRANSITION, POWER_STATE_ON, 255, 255 });
    }

private:
    PowerQueue queue;
    // logind keeps the inhibitor for as long as this descriptor is open; -1 means none is held.
    int inhibitorFd = -1;
    bool screenSaverGone = false;
    // Atomic because input and display calls use it on their callers' threads while the resume
    // callback clears it.
    std::atomic<bool> displayPoweredOff { false };
    // GDBus never gives 0 as a subscription id, so 0 stands for not subscribed.
    guint sleepSubscription = 0, batterySubscription = 0, onBatterySubscription = 0;

    // Does nothing while a descriptor is already held, so a single ReleaseInhibitor undoes any
    // number of calls.
    void TakeInhibitor()
    {
        GDBusConnection* bus = DbusThread::Instance().SystemBus();
        if (!bus || inhibitorFd >= 0)
            return;
        GError* error = nullptr;
        GUnixFDList* fds = nullptr;
        // The (h) in the reply is only an index; the descriptor itself travels in the separate
        // list, which is why this variant of the call is needed.
        GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(bus, logindName, "/org/freedesktop/login1",
            "org.freedesktop.login1.Manager", "Inhibit",
            g_variant_new("(ssss)", "sleep:idle", "kiv", "Playing music", "block"), G_VARIANT_TYPE("(h)"),
            G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &fds, nullptr, &error);
        if (!reply) {
            LogMessage("power: logind inhibitor not taken: %s", error ? error->message : "?");
            g_clear_error(&error);
            return;
        }
        gint32 index = -1;
        g_variant_get(reply, "(h)", &index);
        // g_unix_fd_list_get duplicates the descriptor, so ours outlives the list and must be
        // closed by us. On failure it gives -1, which reads as not held.
        inhibitorFd = fds ? g_unix_fd_list_get(fds, index, nullptr) : -1;
        g_variant_unref(reply);
        if (fds)
            g_object_unref(fds);
    }

    // Closing the descriptor is what ends the inhibition. The reset to -1 makes a second call do
    // nothing and lets TakeInhibitor ask again.
    void ReleaseInhibitor()
    {
        if (inhibitorFd >= 0)
            close(inhibitorFd);
        inhibitorFd = -1;
    }

    // Both values start at 255 for unknown and change only where UPower gives a usable answer. On
    // mains power with no battery the result is percent 255 and acLineStatus 1.
    void ReadBattery(uint8_t& percent, uint8_t& acLineStatus)
    {
        percent = 255;
        acLineStatus = 255;
        GDBusConnection* bus = DbusThread::Instance().SystemBus();
        if (!DbusNameHasOwner(bus, upowerName))
            return;
        if (GVariant* onBattery
            = GetDbusProperty(bus, upowerName, "/org/freedesktop/UPower", upowerName, "OnBattery")) {
            // The getter may only be used on a boolean, hence the type test; running on battery
            // gives 0, otherwise 1.
            if (g_variant_is_of_type(onBattery, G_VARIANT_TYPE_BOOLEAN))
                acLineStatus = g_variant_get_boolean(onBattery) ? 0 : 1;
            g_variant_unref(onBattery);
        }
        bool present = false;
        if (GVariant* isPresent
            = GetDbusProperty(bus, upowerName, displayDevicePath, "org.freedesktop.UPower.Device", "IsPresent")) {
            present = g_variant_is_of_type(isPresent, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(isPresent);
            g_variant_unref(isPresent);
        }
        if (!present)
            return;
        if (GVariant* value
            = GetDbusProperty(bus, upowerName, displayDevicePath, "org.freedesktop.UPower.Device", "Percentage")) {
            if (g_variant_is_of_type(value, G_VARIANT_TYPE_DOUBLE)) {
                double p = g_variant_get_double(value);
                // NaN fails both comparisons too, so the cast sees 0 to 100 only; 56.5 becomes 57.
                if (p >= 0 && p <= 100)
                    percent = uint8_t(std::lround(p));
            }
            g_variant_unref(value);
        }
    }

    static void OnPrepareForSleep(
        GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters, gpointer self)
    {
        // logind sends true before sleeping and false after waking. Starting from TRUE means a
        // signal of another shape is ignored instead of passing for a resume.
        gboolean goingToSleep = TRUE;
        if (g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)")))
            g_variant_get(parameters, "(b)", &goingToSleep);
        if (!goingToSleep) {
            auto* service = static_cast<PowerServiceLinux*>(self);
            // Cleared so that the first input after the resume does not report the same change
            // again.
            service->displayPoweredOff = false;
            service->queue.Push({ PBT_TRANSITION, POWER_STATE_ON, 255, 255 });
        }
    }

    // Serves both UPower subscriptions. The signal's own parameters are ignored and everything is
    // read afresh, so a report carries charge and line status together.
    static void OnBatteryChanged(
        GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*, gpointer self)
    {
        auto* service = static_cast<PowerServiceLinux*>(self);
        PowerNotification report { PBT_POWERINFOCHANGE, 0, 255, 255 };
        service->ReadBattery(report.batteryLifePercent, report.acLineStatus);
        service->queue.Push(report);
    }

    // A service without an owner is only logged: the subscription goes by its well-known name, so
    // one that starts later is still heard. The ids are overwritten, so call Unsubscribe before
    // subscribing again.
    void Subscribe()
    {
        GDBusConnection* bus = DbusThread::Instance().SystemBus();
        if (!bus)
            return;
        if (!DbusNameHasOwner(bus, logindName))
            LogMessage("power: logind is not running; no resume notifications");
        if (!DbusNameHasOwner(bus, upowerName))
            LogMessage("power: UPower is not running; no battery reports");
        sleepSubscription
            = g_dbus_connection_signal_subscribe(bus, logindName, "org.freedesktop.login1.Manager", "PrepareForSleep",
                "/org/freedesktop/login1", nullptr, G_DBUS_SIGNAL_FLAGS_NONE, OnPrepareForSleep, this, nullptr);
        // The charge belongs to the display device and OnBattery to UPower's root object, so each
        // path needs its own subscription.
        batterySubscription = g_dbus_connection_signal_subscribe(bus, upowerName, "org.freedesktop.DBus.Properties",
            "PropertiesChanged", displayDevicePath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, OnBatteryChanged, this, nullptr);
        onBatterySubscription = g_dbus_connection_signal_subscribe(bus, upowerName, "org.freedesktop.DBus.Properties",
            "PropertiesChanged", "/org/freedesktop/UPower", nullptr, G_DBUS_SIGNAL_FLAGS_NONE, OnBatteryChanged, this,
            nullptr);
    }

    void Unsubscribe()
    {
        GDBusConnection* bus = DbusThread::Instance().SystemBus();
        for (guint* id : { &sleepSubscription, &batterySubscription, &onBatterySubscription }) {
            if (bus && *id)
                g_dbus_connection_signal_unsubscribe(bus, *id);
            *id = 0;
        }
    }
};

// Created on first use and never deleted, so the pointer given to the signal callbacks stays valid
// until the process ends.
PowerServiceLinux* LinuxPower()
{
    static PowerServiceLinux* service = new PowerServiceLinux();
    return service;
}

PowerService* currentPower = nullptr;

} // namespace

void SetDisplayPowerSwitch(const DisplayPowerSwitch& value)
{
    displaySwitch = value;
}

PowerService& GetPowerService()
{
    return currentPower ? *currentPower : *LinuxPower();
}
// Null brings the Linux service back. The pointer is borrowed, so the object must outlive its use
// here.
void SetPowerService(PowerService* service)
{
    currentPower = service;
}

} // namespace kiv
