/*
 * Switches the panel by setting one property on the shell's display-config object. Both the probe
 * in OpenMutterPowerSave and each later Switch hand a lambda to DbusThread and get the result back
 * through a local captured by reference.
 */
#include "platform/panel/PanelPower.h"

#include "base/Log.h"
#include "platform/dbus/linux/DbusThread.h"

namespace kiv {
namespace {

constexpr const char* displayConfigName = "org.gnome.Mutter.DisplayConfig";
constexpr const char* displayConfigPath = "/org/gnome/Mutter/DisplayConfig";
// The power-save modes of the display-config interface (DPMS's).
constexpr int32_t powerSaveOn = 0;
constexpr int32_t powerSaveOff = 3;

class MutterPowerSave final : public PanelSwitch {
public:
    bool Switch(bool on) override
    {
        // Stays false on each early return, so a missing bus and a failed call look alike to the
        // caller. Invoke must have run the lambda before this is read.
        bool done = false;
        DbusThread::Instance().Invoke([&] {
            GDBusConnection* bus = DbusThread::Instance().SessionBus();
            if (!bus)
                return;
            GError* error = nullptr;
            // Set takes the interface, the property and a variant. The call consumes the floating
            // tuple, so only the reply or the error is left to release; it waits at most 2000 ms.
            GVariant* reply = g_dbus_connection_call_sync(bus, displayConfigName, displayConfigPath,
                "org.freedesktop.DBus.Properties", "Set",
                g_variant_new(
                    "(ssv)", displayConfigName, "PowerSaveMode", g_variant_new_int32(on ? powerSaveOn : powerSaveOff)),
                nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
            if (!reply) {
                LogMessage("MutterPowerSave: PowerSaveMode: %s", error ? error->message : "unknown error");
                g_clear_error(&error);
                return;
            }
            g_variant_unref(reply);
            done = true;
        });
        return done;
    }
};

} // namespace

std::unique_ptr<PanelSwitch> OpenMutterPowerSave()
{
    bool offered = false;
    DbusThread::Instance().Invoke([&] {
        GDBusConnection* bus = DbusThread::Instance().SessionBus();
        offered = bus && DbusNameHasOwner(bus, displayConfigName);
    });
    if (!offered)
        return nullptr;
    return std::make_unique<MutterPowerSave>();
}

} // namespace kiv
