/*
 * Runs a GLib main loop on a detached thread and gives other threads a way to run code there and
 * wait for it. The bus connections are opened on first request and then kept. The two free helpers
 * make blocking calls on a connection and accept a null one, so a missing bus reads as a missing
 * property or owner.
 */
#include "platform/dbus/linux/DbusThread.h"

#include "base/Log.h"

#include <future>
#include <thread>

namespace kiv {

DbusThread& DbusThread::Instance()
{
    // Lives to the end of the process: the thread never stops, so no
    // handler can run during static destruction.
    static DbusThread* instance = new DbusThread();
    return *instance;
}

DbusThread::DbusThread()
{
    context = g_main_context_new();
    loop = g_main_loop_new(context, FALSE);
    std::thread([this] {
        // GDBus delivers signals to the context that is the thread default at the time of
        // subscribing, so this must come before the loop runs any call.
        g_main_context_push_thread_default(context);
        g_main_loop_run(loop);
    }).detach();
}

void DbusThread::Invoke(const std::function<void()>& fn)
{
    // The record lives on the caller's stack and points at the caller's function; the wait below
    // keeps both alive while the other thread uses them.
    struct Call {
        const std::function<void()>* fn;
        std::promise<void> done;
    } call { &fn, {} };
    auto finished = call.done.get_future();
    // When called on the D-Bus thread itself, which owns the context while the loop runs, GLib
    // runs the callback directly, so a nested Invoke does not deadlock.
    g_main_context_invoke(
        context,
        [](gpointer data) -> gboolean {
            auto* c = static_cast<Call*>(data);
            (*c->fn)();
            c->done.set_value();
            // Removes the source after one run; otherwise the loop would call it again with a dead
            // stack record.
            return G_SOURCE_REMOVE;
        },
        &call);
    finished.wait();
}

static GDBusConnection* Connect(GBusType type, const char* name)
{
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(type, nullptr, &error);
    if (!bus) {
        LogMessage("dbus: no %s bus: %s", name, error ? error->message : "unknown error");
        g_clear_error(&error);
        return nullptr;
    }
    // GLib's default ends the process when the bus goes away; a player
    // keeps playing without its device services.
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    return bus;
}

GDBusConnection* DbusThread::SystemBus()
{
    // The flag, not the pointer, marks the attempt, so a failed connection is neither retried nor
    // logged again.
    if (!systemTried) {
        systemTried = true;
        systemBus = Connect(G_BUS_TYPE_SYSTEM, "system");
    }
    return systemBus;
}

GDBusConnection* DbusThread::SessionBus()
{
    if (!sessionTried) {
        sessionTried = true;
        sessionBus = Connect(G_BUS_TYPE_SESSION, "session");
    }
    return sessionBus;
}

GVariant* GetDbusProperty(
    GDBusConnection* bus, const char* service, const char* path, const char* interface, const char* name)
{
    if (!bus)
        return nullptr;
    // Blocks for at most 2000 ms. The error is not asked for, so a timeout, an absent service and
    // an unknown property look alike: null.
    GVariant* reply = g_dbus_connection_call_sync(bus, service, path, "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", interface, name), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    if (!reply)
        return nullptr;
    GVariant* value = nullptr;
    // Unpacking "v" gives a reference of its own, so the value outlives the reply released next.
    g_variant_get(reply, "(v)", &value);
    g_variant_unref(reply);
    return value;
}

bool DbusNameHasOwner(GDBusConnection* bus, const char* name)
{
    if (!bus)
        return false;
    // False can also mean that the call failed or timed out.
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
        "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", name), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    if (!reply)
        return false;
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned;
}

} // namespace kiv
