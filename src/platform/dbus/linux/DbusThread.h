#pragma once

#include <gio/gio.h>

#include <functional>

// One thread that runs a GLib main context for the device services' D-Bus
// traffic (logind, UPower, ModemManager, oFono, NetworkManager, BlueZ).
// Signal subscriptions made inside Invoke() are dispatched on it; their
// handlers only post messages or push power notifications.
namespace kiv {

class DbusThread {
public:
    static DbusThread& Instance();

    // Runs fn on the D-Bus thread and waits for it.
    void Invoke(const std::function<void()>& fn);
    // The system bus, or nullptr (logged once) when there is none. Only on
    // the D-Bus thread.
    GDBusConnection* SystemBus();
    GDBusConnection* SessionBus();

private:
    DbusThread();
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    GDBusConnection* systemBus = nullptr;
    GDBusConnection* sessionBus = nullptr;
    bool systemTried = false, sessionTried = false;
};

// Reads one property synchronously; nullptr when unavailable. The caller
// unrefs the result.
GVariant* GetDbusProperty(
    GDBusConnection* bus, const char* service, const char* path, const char* interface, const char* name);
// Whether a name has an owner on the bus.
bool DbusNameHasOwner(GDBusConnection* bus, const char* name);

} // namespace kiv
