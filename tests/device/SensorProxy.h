/*
 * Drives a mocked sensor service through the mock's own control interface. Start brings the
 * template up on the given bus, declares an accelerometer and sets its first orientation; Turn
 * changes it afterwards, and Claims asks the mock who is holding the sensor. The bus must be ready
 * before Start is called.
 */
#pragma once

#include "device/PrivateBus.h"

#include <string>

namespace kiv::test {

// python-dbusmock's iio-sensor-proxy on a private system bus, with an
// accelerometer the test turns.
class SensorProxy {
public:
    explicit SensorProxy(PrivateBus& bus)
        : bus(bus)
    {
    }

    bool Start(const char* orientation)
    {
        if (!bus.StartTemplate("iio-sensors-proxy", "net.hadess.SensorProxy"))
            return false;
        // The accelerometer is declared before its orientation is set.
        Set("HasAccelerometer", g_variant_new_boolean(TRUE));
        Turn(orientation);
        return true;
    }

    void Turn(const char* orientation) { Set("AccelerometerOrientation", g_variant_new_string(orientation)); }

    // How many clients hold the accelerometer.
    size_t Claims()
    {
        GVariant* reply = bus.Call("net.hadess.SensorProxy", "/net/hadess/SensorProxy", "org.freedesktop.DBus.Mock",
            "GetInternalProperty", g_variant_new("(s)", "AccelerometerOwners"));
        if (!reply)
            return 0;
        // The mock's method has no declared signature: the list comes bare.
        GVariant* value = g_variant_get_child_value(reply, 0);
        // A reply wrapped in a variant is opened first, so both forms end up as the list itself.
        // Each getter returns a new reference, which is why the outer value is released here.
        if (g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
            GVariant* inner = g_variant_get_variant(value);
            g_variant_unref(value);
            value = inner;
        }
        // Counting children of a value that is no container is an error in GLib, so such a reply
        // counts as 0.
        size_t count = g_variant_is_container(value) ? g_variant_n_children(value) : 0;
        g_variant_unref(value);
        g_variant_unref(reply);
        return count;
    }

private:
    void Set(const char* property, GVariant* value)
    {
        // The "v" in the signature wraps the value in a variant and takes over its floating
        // reference.
        bus.CallAndDrop("net.hadess.SensorProxy", "/net/hadess/SensorProxy", "org.freedesktop.DBus.Mock",
            "SetInternalProperty", g_variant_new("(ssv)", "net.hadess.SensorProxy", property, value));
    }

    // Held by reference: the bus must outlive this object.
    PrivateBus& bus;
};

} // namespace kiv::test
