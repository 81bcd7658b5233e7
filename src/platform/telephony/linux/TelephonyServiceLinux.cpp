/*
 * Turns D-Bus signals about voice calls into LINE_CALLSTATE messages for the telephony window.
 * Initialize finds the modems on the D-Bus thread and subscribes to the call signals of whichever
 * service runs; OpenLine then marks a modem as watched. A signal callback first checks for an open
 * line or a call already known, then gives the call's object path and new state to Report, which
 * maps the path to a numeric handle and posts the message. The receiver can pass that handle to
 * GetCallMediaMode. Shutdown ends the subscriptions before it empties the modem and call tables.
 */
#include "platform/dbus/linux/DbusThread.h"
#include "platform/telephony/TelephonyService.h"
#include "platform/window/MessageLoop.h"

#include "base/Log.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// Lines are ModemManager's modems with voice support; where ModemManager
// does not run but oFono does, oFono's modems with a VoiceCallManager.
namespace kiv {
namespace {

constexpr const char* mmName = "org.freedesktop.ModemManager1";
constexpr const char* ofonoName = "org.ofono";

// ModemManager's call states.
enum : int32_t { MmDialing = 1, MmRingingIn = 3, MmTerminated = 7 };

class TelephonyServiceLinux final : public TelephonyService {
public:
    uint32_t Initialize(WideView, uint32_t& lineCount, uint32_t& apiVersion) override
    {
        uint32_t result = 0;
        // GLib delivers a signal in the main context of the thread that subscribed, so discovery
        // has to run over there for the callbacks to arrive there too. The result is read right
        // after, which relies on Invoke returning only when the work is done.
        DbusThread::Instance().Invoke([&] { result = Discover(); });
        lineCount = uint32_t(modems.size());
        apiVersion = 0x00020000;
        return result;
    }

    uint32_t NegotiateApiVersion(uint32_t device, uint32_t, uint32_t high, uint32_t& version) override
    {
        if (device >= modems.size())
            return LINEERR_NODEVICE;
        // The low bound is not looked at: whatever version the caller wants most is agreed to.
        version = high;
        return 0;
    }

    uint32_t OpenLine(uint32_t device, uint32_t, uint32_t& line) override
    {
        if (device >= modems.size())
            return LINEERR_NODEVICE;
        std::lock_guard lock(mutex);
        modems[device].open = true;
        line = device + 1;
        return 0;
    }

    // Closing only clears the flag. Calls already seen keep their handles, so GetCallMediaMode
    // still answers for them, and the end of a known oFono call is still reported. An unknown line
    // number is ignored.
    void CloseLine(uint32_t line) override
    {
        std::lock_guard lock(mutex);
        if (line >= 1 && line <= modems.size())
            modems[line - 1].open = false;
    }

    void Shutdown() override
    {
        DbusThread::Instance().Invoke([this] {
            GDBusConnection* bus = DbusThread::Instance().SystemBus();
            for (guint id : subscriptions) {
                if (bus)
                    g_dbus_connection_signal_unsubscribe(bus, id);
            }
            // The ids are dropped even without a bus, as they mean nothing to a later connection.
            subscriptions.clear();
            std::lock_guard lock(mutex);
            modems.clear();
            // nextCall is not reset, so a message still queued from before carries a handle that
            // no newer call shares; GetCallMediaMode answers it with LINEERR_INVALCALLHANDLE.
            calls.clear();
        });
    }

    uint32_t GetCallMediaMode(uint32_t call, uint32_t& mediaMode) override
    {
        std::lock_guard lock(mutex);
        // The table is keyed by object path, so a handle is found by walking it.
        for (const auto& [path, known] : calls) {
            if (known.handle == call) {
                // Cleared by OnCallGone for a call that vanished without a reported end. A call
                // that ended normally keeps it set and still counts as a voice call.
                if (!known.present)
                    return LINEERR_INVALCALLHANDLE;
                mediaMode = LINEMEDIAMODE_INTERACTIVEVOICE; // both services list voice calls only
                return 0;
            }
        }
        return LINEERR_INVALCALLHANDLE;
    }

private:
    struct Modem {
        std::string path;
        bool open = false;
    };
    struct Call {
        uint32_t handle = 0;
        bool present = true; // still known to the service, or its end was reported
        bool ended = false;
    };

    // Not recursive: a callback must let go of it before calling Report, which locks it again.
    std::mutex mutex;
    std::vector<Modem> modems;
    // Keyed by D-Bus object path. Entries stay after a call ends, so its handle can still be
    // looked up, until Shutdown clears them.
    std::map<std::string, Call> calls;
    std::vector<guint> subscriptions;
    // Starts at 1 because a handle of 0 marks an entry that Report has not numbered yet.
    uint32_t nextCall = 1;

    // Takes a snapshot: a modem that appears later is not added until the next Initialize.
    // ModemManager is asked for first, so oFono is used only when it is absent. Returns 0 even
    // when neither runs, and the caller then sees zero lines instead of an error.
    uint32_t Discover()
    {
        GDBusConnection* bus = DbusThread::Instance().SystemBus();
        std::lock_guard lock(mutex);
        modems.clear();
        if (DbusNameHasOwner(bus, mmName)) {
            DiscoverModemManager(bus);
        } else if (DbusNameHasOwner(bus, ofonoName)) {
            DiscoverOfono(bus);
        } else {
            LogMessage("telephony: neither ModemManager nor oFono runs");
        }
        return 0;
    }

    void DiscoverModemManager(GDBusConnection* bus)
    {
        // Waits at most 3000 ms. Without a reply there are no modems and nothing is subscribed.
        GVariant* reply = g_dbus_connection_call_sync(bus, mmName, "/org/freedesktop/ModemManager1",
            "org.freedesktop.DBus.ObjectManager", "GetManagedObjects", nullptr, G_VARIANT_TYPE("(a{oa{sa{sv}}})"),
            G_DBUS_CALL_FLAGS_NONE, 3000, nullptr, nullptr);
        if (!reply)
            return;
        GVariantIter* objects = nullptr;
        g_variant_get(reply, "(a{oa{sa{sv}}})", &objects);
        const char* path = nullptr;
        GVariant* interfaces = nullptr;
        // The path is borrowed from the reply and copied into the modem's string, while each
        // interfaces value is a new reference that must be released on every turn.
        while (g_variant_iter_next(objects, "{&o@a{sa{sv}}}", &path, &interfaces)) {
            // Only the presence of the Voice interface matters; its properties are not read.
            if (GVariant* voice
                = g_variant_lookup_value(interfaces, "org.freedesktop.ModemManager1.Modem.Voice", nullptr)) {
                modems.push_back({ path });
                g_variant_unref(voice);
            }
            g_variant_unref(interfaces);
        }
        g_variant_iter_free(objects);
        g_variant_unref(reply);
        Subscribe(bus, mmName, "org.freedesktop.ModemManager1.Call", "StateChanged", OnMmStateChanged);
        Subscribe(bus, mmName, "org.freedesktop.ModemManager1.Modem.Voice", "CallAdded", OnMmCallAdded);
        Subscribe(bus, mmName, "org.freedesktop.ModemManager1.Modem.Voice", "CallDeleted", OnCallGone);
    }

    void DiscoverOfono(GDBusConnection* bus)
    {
        GVariant* reply = g_dbus_connection_call_sync(bus, ofonoName, "/", "org.ofono.Manager", "GetModems", nullptr,
            G_VARIANT_TYPE("(a(oa{sv}))"), G_DBUS_CALL_FLAGS_NONE, 3000, nullptr, nullptr);
        if (!reply)
            return;
        GVariantIter* list = nullptr;
        g_variant_get(reply, "(a(oa{sv}))", &list);
        const char* path = nullptr;
        GVariant* properties = nullptr;
        while (g_variant_iter_next(list, "(&o@a{sv})", &path, &properties)) {
            const char** interfaces = nullptr;
            // This format allocates the array alone and leaves its strings inside the variant. So
            // only the array is freed, and properties must live until the loop is over.
            if (g_variant_lookup(properties, "Interfaces", "^a&s", &interfaces)) {
                for (const char** name = interfaces; *name; ++name) {
                    if (!std::strcmp(*name, "org.ofono.VoiceCallManager")) {
                        modems.push_back({ path });
                        break;
                    }
                }
                g_free(interfaces);
            }
            g_variant_unref(properties);
        }
        g_variant_iter_free(list);
        g_variant_unref(reply);
        Subscribe(bus, ofonoName, "org.ofono.VoiceCallManager", "CallAdded", OnOfonoCallAdded);
        Subscribe(bus, ofonoName, "org.ofono.VoiceCallManager", "CallRemoved", OnCallGone);
        Subscribe(bus, ofonoName, "org.ofono.VoiceCall", "PropertyChanged", OnOfonoPropertyChanged);
    }

    void Subscribe(GDBusConnection* bus, const char* sender, const char* interface, const char* member,
        GDBusSignalCallback callback)
    {
        // No object path is given, so one subscription covers all modems and calls of the sender,
        // and the callbacks sort them out by path. `this` is passed without a reference, so the
        // service must outlive its subscriptions.
        subscriptions.push_back(g_dbus_connection_signal_subscribe(
            bus, sender, interface, member, nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, callback, this, nullptr));
    }

    // Whether a modem object path (or a call below it) is on an open line.
    bool LineOpen(const std::string& modemPath)
    {
        // The callers hold the mutex.
        for (const Modem& modem : modems) {
            if (modem.open && modem.path == modemPath)
                return true;
        }
        return false;
    }

    void Report(const std::string& callPath, uint32_t state)
    {
        uint32_t handle;
        {
            std::lock_guard lock(mutex);
            // Creates the entry for a path not seen before; the first call gets handle 1, the next
            // 2. Later states of the same path reuse its handle.
            Call& call = calls[callPath];
            if (!call.handle)
                call.handle = nextCall++;
            if (state == LINECALLSTATE_DISCONNECTED) {
                // The end of a call can arrive twice, once as a state change and once as its
                // removal; only the first is posted.
                if (call.ended)
                    return;
                call.ended = true;
            }
            handle = call.handle;
        }
        PostMessage(TelephonyWindowId, LINE_CALLSTATE, handle, LParam(state));
    }

    static void OnMmCallAdded(GDBusConnection* bus, const gchar*, const gchar* modemPath, const gchar*, const gchar*,
        GVariant* parameters, gpointer self)
    {
        auto* service = static_cast<TelephonyServiceLinux*>(self);
        const char* callPath = nullptr;
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(o)")))
            return;
        g_variant_get(parameters, "(&o)", &callPath);
        {
            std::lock_guard lock(service->mutex);
            if (!service->LineOpen(modemPath))
                return;
        }
        // CallAdded carries nothing but the path, so the state is asked for separately, after the
        // lock is released. A value of another type becomes 0, which matches neither state below
        // and reports nothing.
        GVariant* state = GetDbusProperty(bus, mmName, callPath, "org.freedesktop.ModemManager1.Call", "State");
        if (!state)
            return;
        int32_t value = g_variant_is_of_type(state, G_VARIANT_TYPE_INT32) ? g_variant_get_int32(state) : 0;
        g_variant_unref(state);
        if (value == MmRingingIn)
            service->Report(callPath, LINECALLSTATE_OFFERING);
        else if (value == MmDialing)
            service->Report(callPath, LINECALLSTATE_DIALING);
    }

    static void OnMmStateChanged(GDBusConnection*, const gchar*, const gchar* callPath, const gchar*, const gchar*,
        GVariant* parameters, gpointer self)
    {
        auto* service = static_cast<TelephonyServiceLinux*>(self);
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(iiu)")))
            return;
        gint32 oldState = 0, newState = 0;
        guint32 reason = 0;
        g_variant_get(parameters, "(iiu)", &oldState, &newState, &reason);
        {
            // Calls live below their modem's object path only by convention;
            // accept any call once a line is open.
            std::lock_guard lock(service->mutex);
            bool anyOpen = false;
            for (const Modem& modem : service->modems)
                anyOpen = anyOpen || modem.open;
            // With all lines closed the change is dropped, the end of a call included.
            if (!anyOpen)
                return;
        }
        if (newState == MmRingingIn)
            service->Report(callPath, LINECALLSTATE_OFFERING);
        else if (newState == MmDialing)
            service->Report(callPath, LINECALLSTATE_DIALING);
        else if (newState == MmTerminated)
            service->Report(callPath, LINECALLSTATE_DISCONNECTED);
    }

    static void OnOfonoCallAdded(GDBusConnection*, const gchar*, const gchar* modemPath, const gchar*, const gchar*,
        GVariant* parameters, gpointer self)
    {
        auto* service = static_cast<TelephonyServiceLinux*>(self);
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(oa{sv})")))
            return;
        const char* callPath = nullptr;
        GVariant* properties = nullptr;
        g_variant_get(parameters, "(&o@a{sv})", &callPath, &properties);
        const char* state = nullptr;
        bool open;
        {
            std::lock_guard lock(service->mutex);
            open = service->LineOpen(modemPath);
        }
        // oFono sends the properties along with the signal, so no further query is needed. The
        // state string is borrowed from properties, which is released only after the comparisons.
        if (open && g_variant_lookup(properties, "State", "&s", &state)) {
            if (!std::strcmp(state, "incoming"))
                service->Report(callPath, LINECALLSTATE_OFFERING);
            else if (!std::strcmp(state, "dialing"))
                service->Report(callPath, LINECALLSTATE_DIALING);
        }
        g_variant_unref(properties);
    }

    static void OnOfonoPropertyChanged(GDBusConnection*, const gchar*, const gchar* callPath, const gchar*,
        const gchar*, GVariant* parameters, gpointer self)
    {
        auto* service = static_cast<TelephonyServiceLinux*>(self);
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sv)")))
            return;
        const char* name = nullptr;
        GVariant* value = nullptr;
        g_variant_get(parameters, "(&sv)", &name, &value);
        // Unwraps a value packed in more than one variant. The inner reference is taken before the
        // outer one is released.
        while (g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
            GVariant* inner = g_variant_get_variant(value);
            g_variant_unref(value);
            value = inner;
        }
        if (!std::strcmp(name, "State") && g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)
            && !std::strcmp(g_variant_get_string(value, nullptr), "disconnected")) {
            bool known;
            {
                std::lock_guard lock(service->mutex);
                // Report would create an entry for any path, so a call never reported as incoming
                // or dialing is filtered out here: its end would mean nothing to the player.
                known = service->calls.count(callPath) != 0;
            }
            if (known)
                service->Report(callPath, LINECALLSTATE_DISCONNECTED);
        }
        g_variant_unref(value);
    }

    // A call the service dropped without reporting its end: report the end,
    // and from now on it is no voice call, so the player restarts
    // telephony instead of resuming.
    static void OnCallGone(
        GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters, gpointer self)
    {
        auto* service = static_cast<TelephonyServiceLinux*>(self);
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(o)")))
            return;
        const char* callPath = nullptr;
        g_variant_get(parameters, "(&o)", &callPath);
        bool reportEnd = false;
        {
            std::lock_guard lock(service->mutex);
            auto found = service->calls.find(callPath);
            if (found == service->calls.end())
                return;
            // If the end was already reported, nothing changes and the call still counts as a
            // voice call. Otherwise present is cleared before Report posts the message, so a
            // receiver that asks GetCallMediaMode in answer already gets the error.
            if (!found->second.ended) {
                found->second.present = false;
                reportEnd = true;
            }
        }
        if (reportEnd)
            service->Report(callPath, LINECALLSTATE_DISCONNECTED);
    }
};

// Not owned: a replacement must stay alive until another one, or null, is set.
TelephonyService* currentTelephony = nullptr;

} // namespace

TelephonyService& GetTelephonyService()
{
    // Created on the first call, even when a replacement is in use, and never deleted, so the
    // pointer held by the signal subscriptions stays valid until the process ends.
    static TelephonyServiceLinux* linuxTelephony = new TelephonyServiceLinux();
    return currentTelephony ? *currentTelephony : *linuxTelephony;
}

void SetTelephonyService(TelephonyService* service)
{
    currentTelephony = service;
}

} // namespace kiv
