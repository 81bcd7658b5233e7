/*
 * Turns the accelerometer orientation that iio-sensor-proxy publishes over D-Bus into rotation
 * codes for one listener. A claim checks for the sensor, subscribes to property changes, claims
 * the accelerometer and reads the current orientation once; later changes come in by signal. Both
 * routes end in the same step, which drops unknown and repeated values before calling the
 * listener. The listener has to be set before the first claim.
 */
#include "platform/rotation/RotationService.h"

#include "base/Log.h"
#include "platform/dbus/linux/DbusThread.h"

#include <string>

namespace kiv {
namespace {

constexpr const char* proxyName = "net.hadess.SensorProxy";
constexpr const char* proxyPath = "/net/hadess/SensorProxy";

// All state lives on the D-Bus thread: every member is touched only inside
// DbusThread::Invoke or the signal handler it dispatches.
class SensorProxyRotation final : public RotationService {
public:
    // Set before the first Claim; the Invoke of that claim hands it over.
    void SetListener(RotationListener* value) override { listener = value; }

    void Claim() override
    {
        DbusThread::Instance().Invoke([this] { ClaimOnBus(); });
    }

    void Release() override
    {
        DbusThread::Instance().Invoke([this] { ReleaseOnBus(); });
    }

private:
    void ClaimOnBus()
    {
        if (claimed)
            return;
        GDBusConnection* bus = DbusThread::Instance().SystemBus();
        if (!bus)
            return;
        // The missing cases return with claimed still false, so a later Claim looks for the sensor
        // again.
        if (!DbusNameHasOwner(bus, proxyName)) {
            NoteMissing("no iio-sensor-proxy on the system bus");
            return;
        }
        GVariant* has = GetDbusProperty(bus, proxyName, proxyPath, proxyName, "HasAccelerometer");
        // The type is checked first because g_variant_get_boolean may be called only on a boolean.
        bool accelerometer = has && g_variant_is_of_type(has, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(has);
        if (has)
            g_variant_unref(has);
        if (!accelerometer) {
            NoteMissing("iio-sensor-proxy has no accelerometer");
            return;
        }
        // Subscribed before the claim, so no change between the two is lost.
        subscription
            = g_dbus_connection_signal_subscribe(bus, proxyName, "org.freedesktop.DBus.Properties", "PropertiesChanged",
                proxyPath, proxyName, G_DBUS_SIGNAL_FLAGS_NONE, &SensorProxyRotation::OnChanged, this, nullptr);
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_sync(bus, proxyName, proxyPath, proxyName, "ClaimAccelerometer",
            nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
        if (!reply) {
            LogMessage("SensorProxy: ClaimAccelerometer failed: %s", error ? error->message : "unknown error");
            g_clear_error(&error);
            // Undoes the subscription, so that a later Claim does not add a second one beside it.
            g_dbus_connection_signal_unsubscribe(bus, subscription);
            subscription = 0;
            return;
        }
        g_variant_unref(reply);
        claimed = true;
        // Signals tell only of changes, so the orientation at the time of the claim has to be
        // asked for.
        if (GVariant* value = GetDbusProperty(bus, proxyName, proxyPath, proxyName, "AccelerometerOrientation")) {
            Take(value);
            g_variant_unref(value);
        }
    }

    void ReleaseOnBus()
    {
        if (!claimed)
            return;
        // Cleared before anything can fail, so a signal still on its way is dropped by OnChanged
        // and the next Claim starts afresh.
        claimed = false;
        GDBusConnection* bus = DbusThread::Instance().SystemBus();
        if (!bus)
            return;
        g_dbus_connection_signal_unsubscribe(bus, subscription);
        subscription = 0;
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_sync(bus, proxyName, proxyPath, proxyName, "ReleaseAccelerometer",
            nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
        if (reply)
            g_variant_unref(reply);
        else
            g_clear_error(&error); // the proxy went away: nothing left to release
    }

    static void OnChanged(
        GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters, gpointer data)
    {
        auto* self = static_cast<SensorProxyRotation*>(data);
        // The signal carries an interface name, a dictionary of changed properties and a list of
        // invalidated names; child 1 below is the dictionary. Checking the whole signature first
        // makes that access valid.
        if (!self->claimed || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)")))
            return;
        GVariant* changed = g_variant_get_child_value(parameters, 1);
        // Other properties of the proxy change through the same signal, so the orientation may be
        // absent. The lookup returns a reference of its own, which has to be released.
        if (GVariant* value = g_variant_lookup_value(changed, "AccelerometerOrientation", G_VARIANT_TYPE_STRING)) {
            self->Take(value);
            g_variant_unref(value);
        }
        g_variant_unref(changed);
    }

    void Take(GVariant* value)
    {
        if (!g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
            return;
        const char* name = g_variant_get_string(value, nullptr);
        int32_t rotation = RotationForOrientation(name);
        // "undefined" (lying flat, or not read yet) keeps the last turn.
        if (rotation < 0 || rotation == reported)
            return;
        // Kept across a release, so claiming again calls the listener only if the device was
        // turned meanwhile: after "left-up" (1), another "left-up" is silent and "normal" reports
        // 0.
        reported = rotation;
        LogMessage("SensorProxy: orientation %s, rotation %d", name, int(rotation));
        if (listener)
            listener->OnRotationChanged(rotation);
    }

    void NoteMissing(const char* why)
    {
        // Each Claim without a sensor comes here, so the flag keeps the log to one line.
        if (missingLogged)
            return;
        missingLogged = true;
        LogMessage("SensorProxy: %s; the display's rotation stays as reported at start", why);
    }

    RotationListener* listener = nullptr;
    bool claimed = false;
    bool missingLogged = false;
    guint subscription = 0;
    // Starts at -1, which is no rotation code, so the first known orientation is reported even
    // when it is 0.
    int32_t reported = -1;
};

SensorProxyRotation& LinuxRotation()
{
    // Lives to the end of the process, as the D-Bus thread it runs on.
    static SensorProxyRotation* service = new SensorProxyRotation();
    return *service;
}

RotationService* current = nullptr;

} // namespace

RotationService& GetRotationService()
{
    // The Linux service is created only when it is first needed with no other one set.
    return current ? *current : LinuxRotation();
}

void SetRotationService(RotationService* service)
{
    // Only the pointer is kept, so the caller still owns the service and must keep it alive while
    // it is set.
    current = service;
}

} // namespace kiv
