/*
 * Reads modem, network and Bluetooth state over the system D-Bus and hands it to a StatusSink as
 * numbers and text under the System\State keys. Start does a first, silent read of the three
 * services and then subscribes to their PropertiesChanged signals. OnChanged picks the reader for
 * the interface that changed and runs it again, this time with posting on. The readers remember
 * the values last seen and post to the main window when a new reading differs. Bus work goes
 * through DbusThread's Invoke or arrives as a signal callback, and the fields have no lock of
 * their own.
 */
#include "platform/dbus/linux/DbusThread.h"
#include "platform/status/StatusService.h"
#include "platform/window/MessageLoop.h"

#include "base/Log.h"

#include <string>
#include <vector>

namespace kiv {
namespace {

constexpr const char* mmName = "org.freedesktop.ModemManager1";
constexpr const char* nmName = "org.freedesktop.NetworkManager";
constexpr const char* bluezName = "org.bluez";
constexpr const char16_t* phoneKey = u"System\\State\\Phone";
constexpr const char16_t* hardwareKey = u"System\\State\\Hardware";
constexpr const char16_t* connectionsKey = u"System\\State\\Connections";
constexpr uint32_t radioOffBit = 0x10;

// Every object path below a service root that carries an interface.
std::vector<std::string> ObjectsWith(GDBusConnection* bus, const char* service, const char* root, const char* interface)
{
    std::vector<std::string> paths;
    // Blocks for up to 3000 ms. A reply of another type counts as an error and comes back null, so
    // past the check the reply has the shape g_variant_get expects.
    GVariant* reply
        = g_dbus_connection_call_sync(bus, service, root, "org.freedesktop.DBus.ObjectManager", "GetManagedObjects",
            nullptr, G_VARIANT_TYPE("(a{oa{sa{sv}}})"), G_DBUS_CALL_FLAGS_NONE, 3000, nullptr, nullptr);
    if (!reply)
        return paths;
    GVariantIter* objects = nullptr;
    g_variant_get(reply, "(a{oa{sa{sv}}})", &objects);
    const char* path = nullptr;
    GVariant* interfaces = nullptr;
    // The path is borrowed from the reply and copied by push_back; interfaces is a new reference
    // in each round and has to be released in each round.
    while (g_variant_iter_next(objects, "{&o@a{sa{sv}}}", &path, &interfaces)) {
        if (GVariant* found = g_variant_lookup_value(interfaces, interface, nullptr)) {
            paths.push_back(path);
            g_variant_unref(found);
        }
        g_variant_unref(interfaces);
    }
    g_variant_iter_free(objects);
    g_variant_unref(reply);
    return paths;
}

class StatusServiceLinux final : public StatusService {
public:
    void Start(const StatusSink& newSink) override
    {
        sink = newSink;
        DbusThread::Instance().Invoke([this] {
            bus = DbusThread::Instance().SystemBus();
            if (!bus)
                return;
            // False keeps the first reads silent: they fill the last-seen fields, so a later
            // signal posts only for a real change.
            ReadModem(false);
            ReadNetworkManager(false);
            ReadBluetooth(false);
            for (const char* service : { mmName, nmName, bluezName }) {
                // The path and argument filters are null, so signals of every object arrive and
                // OnChanged sorts them. GLib calls back in the main context of the subscribing
                // thread, so this must stay inside Invoke. A second Start without a Stop would
                // handle each change twice.
                subscriptions.push_back(
                    g_dbus_connection_signal_subscribe(bus, service, "org.freedesktop.DBus.Properties",
                        "PropertiesChanged", nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, OnChanged, this, nullptr));
            }
        });
    }

    // The subscriptions hold a plain pointer to this object, so they have to be gone before it is.
    void Stop() override
    {
        DbusThread::Instance().Invoke([this] {
            for (guint id : subscriptions) {
                if (bus)
                    g_dbus_connection_signal_unsubscribe(bus, id);
            }
            subscriptions.clear();
        });
    }

private:
    StatusSink sink;
    GDBusConnection* bus = nullptr;
    std::vector<guint> subscriptions;
    // Start values that no reading can equal (the signal ends at 255, for instance). A service
    // that was absent during Start therefore posts on its first successful read.
    uint32_t lastSignal = 0xFFFFFFFF, lastWifi = 0xFFFFFFFF, lastConnections = 0xFFFFFFFF, lastBluetooth = 0xFFFFFFFF;
    std::string lastOperator = "\x01";
    uint32_t lastPhoneStatus = 0xFFFFFFFF;

    void SetDword(const char16_t* key, const char16_t* name, uint32_t value)
    {
        if (sink.setDword)
            sink.setDword(key, name, value);
    }

    void ReadModem(bool post)
    {
        // ObjectsWith does not forbid auto-start, so without this check its call could make the
        // bus launch the service.
        if (!DbusNameHasOwner(bus, mmName)) {
            LogMessage("status: ModemManager is not running; no operator or signal");
            return;
        }
        std::vector<std::string> modems
            = ObjectsWith(bus, mmName, "/org/freedesktop/ModemManager1", "org.freedesktop.ModemManager1.Modem");
        // With several modems the first one listed is used; with none, nothing is published.
        if (modems.empty())
            return;
        const char* modem = modems.front().c_str();
        uint32_t quality = 0;
        if (GVariant* value
            = GetDbusProperty(bus, mmName, modem, "org.freedesktop.ModemManager1.Modem", "SignalQuality")) {
            if (g_variant_is_of_type(value, G_VARIANT_TYPE("(ub)"))) {
                gboolean recent = FALSE;
                g_variant_get(value, "(ub)", &quality, &recent);
            }
            g_variant_unref(value);
        }
        // Scales percent to 0..255 in whole numbers: 50 gives 12750 / 100 = 127. Anything from 100
        // up is held at 255.
        uint32_t raw = quality >= 100 ? 255 : quality * 255 / 100;
        // Starts as "on", so a modem whose power state cannot be read is not reported as switched
        // off.
        uint32_t powerState = 3;
        if (GVariant* value
            = GetDbusProperty(bus, mmName, modem, "org.freedesktop.ModemManager1.Modem", "PowerState")) {
            if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32))
                powerState = g_variant_get_uint32(value);
            g_variant_unref(value);
        }
        uint32_t phoneStatus = powerState == 3 ? 0 : radioOffBit; // 3 is "on"
        std::string operatorName;
        if (GVariant* value
            = GetDbusProperty(bus, mmName, modem, "org.freedesktop.ModemManager1.Modem.Modem3gpp", "OperatorName")) {
            if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
                operatorName = g_variant_get_string(value, nullptr);
            g_variant_unref(value);
        }
        SetDword(phoneKey, u"Signal Strength Raw", raw);
        SetDword(phoneKey, u"Status", phoneStatus);
        // An empty name removes the value instead of storing an empty text, so an old operator
        // name does not linger.
        if (!operatorName.empty() && sink.setText)
            sink.setText(phoneKey, u"Current Operator Name", Wide(operatorName));
        else if (operatorName.empty() && sink.remove)
            sink.remove(phoneKey, u"Current Operator Name");
        // Posted after the sink has the new values, so a handler that looks them up finds the new
        // state. The operator message carries no value and also covers a change of the radio
        // status.
        if (post && raw != lastSignal)
            PostMessage(MainWindowId, StatusSignalMessage, raw, 0);
        if (post && (operatorName != lastOperator || phoneStatus != lastPhoneStatus))
            PostMessage(MainWindowId, StatusOperatorMessage, 0, 0);
        lastSignal = raw;
        lastOperator = operatorName;
        lastPhoneStatus = phoneStatus;
    }

    void ReadNetworkManager(bool post)
    {
        if (!DbusNameHasOwner(bus, nmName))
            return;
        // A property that is missing or has an unexpected type leaves its 0, which is then
        // published as a real value.
        uint32_t wifi = 0, connections = 0;
        if (GVariant* value
            = GetDbusProperty(bus, nmName, "/org/freedesktop/NetworkManager", nmName, "WirelessEnabled")) {
            if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value))
                wifi = 2;
            g_variant_unref(value);
        }
        if (GVariant* value
            = GetDbusProperty(bus, nmName, "/org/freedesktop/NetworkManager", nmName, "ActiveConnections")) {
            // Each active connection is one object path in the array, so three paths give a count
            // of 3.
            if (g_variant_is_of_type(value, G_VARIANT_TYPE("ao")))
                connections = uint32_t(g_variant_n_children(value));
            g_variant_unref(value);
        }
        SetDword(hardwareKey, u"Wifi", wifi);
        SetDword(connectionsKey, u"Count", connections);
        if (post && wifi != lastWifi)
            PostMessage(MainWindowId, StatusWifiMessage, wifi, 0);
        if (post && connections != lastConnections)
            PostMessage(MainWindowId, StatusConnectionsMessage, connections, 0);
        lastWifi = wifi;
        lastConnections = connections;
    }

    void ReadBluetooth(bool post)
    {
        if (!DbusNameHasOwner(bus, bluezName))
            return;
        // One powered adapter is enough for 1; no adapter at all publishes 0.
        uint32_t powered = 0;
        for (const std::string& adapter : ObjectsWith(bus, bluezName, "/", "org.bluez.Adapter1")) {
            if (GVariant* value = GetDbusProperty(bus, bluezName, adapter.c_str(), "org.bluez.Adapter1", "Powered")) {
                if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value))
                    powered = 1;
                g_variant_unref(value);
            }
        }
        SetDword(hardwareKey, u"Bluetooth", powered);
        if (post && powered != lastBluetooth)
            PostMessage(MainWindowId, StatusBluetoothMessage, powered, 0);
        lastBluetooth = powered;
    }

    // Uses only the interface name from the signal and reads the values afresh, so it does not
    // matter which properties the signal lists.
    static void OnChanged(GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar*,
        GVariant* parameters, gpointer self)
    {
        auto* service = static_cast<StatusServiceLinux*>(self);
        const char* interface = nullptr;
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)")))
            return;
        g_variant_get_child(parameters, 0, "&s", &interface);
        std::string name = interface;
        // A prefix match, because the operator name belongs to the longer interface name ending in
        // Modem.Modem3gpp and has to lead to the same reader.
        if (name.rfind("org.freedesktop.ModemManager1.Modem", 0) == 0)
            service->ReadModem(true);
        else if (name == nmName && std::string(path) == "/org/freedesktop/NetworkManager")
            service->ReadNetworkManager(true);
        else if (name == "org.bluez.Adapter1")
            service->ReadBluetooth(true);
    }
};

StatusService* currentStatus = nullptr;

} // namespace

// The Linux service is made on the first call, even when a replacement is set, and is never
// deleted.
StatusService& GetStatusService()
{
    static StatusServiceLinux* linuxStatus = new StatusServiceLinux();
    return currentStatus ? *currentStatus : *linuxStatus;
}

// Keeps the pointer without owning it, so the service must outlive its use here. Switching neither
// stops the old service nor starts the new one.
void SetStatusService(StatusService* service)
{
    currentStatus = service;
}

} // namespace kiv
