/*
 * Serves two D-Bus interfaces from one worker thread and turns bus calls into handler requests.
 * State flows one way: the main thread stores a snapshot under the mutex and queues one
 * announcement on the worker's context, which compares it with what the bus was last told and
 * signals the differences. Property reads answer from the same stored snapshot, apart from the
 * position, for which the engine is asked first. Requests flow the other way and change nothing
 * here, so a client sees their effect only once the main thread publishes again. Start must come
 * before Stop, and Stop resets the state so that Start can run again.
 */
#include "platform/mpris/Mpris.h"

#include "base/Log.h"

#include <gio/gio.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>

namespace kiv {
namespace {

constexpr const char* busName = "org.mpris.MediaPlayer2.kiv";
constexpr const char* objectPath = "/org/mpris/MediaPlayer2";
constexpr const char* rootInterface = "org.mpris.MediaPlayer2";
constexpr const char* playerInterface = "org.mpris.MediaPlayer2.Player";
constexpr const char* noTrack = "/org/mpris/MediaPlayer2/TrackList/NoTrack";

// GDBus dispatches by this text, so a method or property needs both an entry here and a branch in
// the callbacks. Connect takes the interfaces by position, root first and player second, and the
// argument types must match the format strings in OnMethodCall.
constexpr const char* introspection = R"(<node>
  <interface name="org.mpris.MediaPlayer2">
    <method name="Raise"/>
    <method name="Quit"/>
    <property name="CanQuit" type="b" access="read"/>
    <property name="CanRaise" type="b" access="read"/>
    <property name="HasTrackList" type="b" access="read"/>
    <property name="Identity" type="s" access="read"/>
    <property name="DesktopEntry" type="s" access="read"/>
    <property name="SupportedUriSchemes" type="as" access="read"/>
    <property name="SupportedMimeTypes" type="as" access="read"/>
  </interface>
  <interface name="org.mpris.MediaPlayer2.Player">
    <method name="Next"/>
    <method name="Previous"/>
    <method name="Pause"/>
    <method name="PlayPause"/>
    <method name="Stop"/>
    <method name="Play"/>
    <method name="Seek"><arg direction="in" name="Offset" type="x"/></method>
    <method name="SetPosition">
      <arg direction="in" name="TrackId" type="o"/>
      <arg direction="in" name="Position" type="x"/>
    </method>
    <method name="OpenUri"><arg direction="in" name="Uri" type="s"/></method>
    <signal name="Seeked"><arg name="Position" type="x"/></signal>
    <property name="PlaybackStatus" type="s" access="read"/>
    <property name="LoopStatus" type="s" access="readwrite"/>
    <property name="Rate" type="d" access="read"/>
    <property name="Shuffle" type="b" access="readwrite"/>
    <property name="Metadata" type="a{sv}" access="read"/>
    <property name="Volume" type="d" access="readwrite"/>
    <property name="Position" type="x" access="read"/>
    <property name="MinimumRate" type="d" access="read"/>
    <property name="MaximumRate" type="d" access="read"/>
    <property name="CanGoNext" type="b" access="read"/>
    <property name="CanGoPrevious" type="b" access="read"/>
    <property name="CanPlay" type="b" access="read"/>
    <property name="CanPause" type="b" access="read"/>
    <property name="CanSeek" type="b" access="read"/>
    <property name="CanControl" type="b" access="read"/>
  </interface>
</node>)";

// Steady time, so a change of the wall clock cannot make an extrapolated position jump. Only
// differences between two calls mean anything.
int64_t NowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Service {
    std::mutex mutex; // guards the snapshots and trackNumber
    MprisSnapshot published; // the main thread's latest
    // NowUs at the moment published was stored; the base from which CurrentPositionUs plays on.
    int64_t publishedAtUs = 0;
    MprisSnapshot shown; // what the bus has been told
    int64_t shownAtUs = 0;
    uint64_t trackNumber = 0; // grows with every new track path

    // Both pointers are written before the thread starts, so the thread reads them without the
    // mutex.
    MprisHandler handler = nullptr;
    MprisPositionSource positionSource = nullptr;
    std::thread thread;
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    // Used on the service's thread only, from Connect to Disconnect, and null when there is no
    // bus.
    GDBusConnection* connection = nullptr;
    GDBusNodeInfo* node = nullptr;
    // Zero means not registered or not owned, which is how Disconnect knows what there is to undo.
    guint rootId = 0, playerId = 0, ownerId = 0;
    // Atomic because the name callbacks write it on the service's thread while MprisIsConnected
    // may read it from another.
    std::atomic<bool> connected { false };
    std::atomic<bool> running { false };
    // True while an AnnounceChanges waits in the context. Further snapshots then only replace
    // published, so a burst costs one announcement.
    bool updateQueued = false; // under mutex
};

Service service;

// The number makes the id differ between tracks: with number 3 it ends in "/track/3". SetPosition
// compares ids to spot a request meant for an earlier track. Without a track it is the fixed
// NoTrack path, whatever the number.
std::string TrackId(const MprisSnapshot& state, uint64_t number)
{
    if (state.path.empty())
        return noTrack;
    return "/org/mpris/MediaPlayer2/kiv/track/" + std::to_string(number);
}

std::string FileUri(const WideString& path)
{
    if (path.empty())
        return {};
    // GLib returns null for a path it cannot turn into a URI, such as a relative one. The result
    // is then empty and Metadata leaves the key out.
    gchar* uri = g_filename_to_uri(Utf8(path).c_str(), nullptr, nullptr);
    std::string result = uri ? uri : "";
    g_free(uri);
    return result;
}

const char* StatusText(MprisStatus status)
{
    switch (status) {
    case MprisStatus::Playing:
        return "Playing";
    case MprisStatus::Paused:
        return "Paused";
    case MprisStatus::Stopped:
        break;
    }
    return "Stopped";
}

// Returns a floating reference, which the dictionary or reply it is put into takes over. Without a
// track the dictionary holds the track id alone.
GVariant* Metadata(const MprisSnapshot& state, uint64_t number)
{
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&builder, "{sv}", "mpris:trackid", g_variant_new_object_path(TrackId(state, number).c_str()));
    if (!state.path.empty()) {
        g_variant_builder_add(&builder, "{sv}", "mpris:length", g_variant_new_int64(state.lengthUs));
        g_variant_builder_add(&builder, "{sv}", "xesam:title", g_variant_new_string(Utf8(state.title).c_str()));
        // xesam:artist is a list of strings by its type, so the one artist is wrapped in an array.
        // An unknown artist gives an empty list rather than a list with an empty string. The array
        // points into artist, which must live until the variant has copied it.
        const char* artists[] = { nullptr, nullptr };
        std::string artist = Utf8(state.artist);
        if (!artist.empty())
            artists[0] = artist.c_str();
        g_variant_builder_add(&builder, "{sv}", "xesam:artist", g_variant_new_strv(artists, artist.empty() ? 0 : 1));
        g_variant_builder_add(&builder, "{sv}", "xesam:album", g_variant_new_string(Utf8(state.album).c_str()));
        std::string url = FileUri(state.path);
        if (!url.empty())
            g_variant_builder_add(&builder, "{sv}", "xesam:url", g_variant_new_string(url.c_str()));
        std::string art = FileUri(state.artPath);
        if (!art.empty())
            g_variant_builder_add(&builder, "{sv}", "mpris:artUrl", g_variant_new_string(art.c_str()));
    }
    return g_variant_builder_end(&builder);
}

// The position as of now: the engine's, or where playing on from the
// snapshot has taken it.
int64_t CurrentPositionUs(const MprisSnapshot& state, int64_t atUs)
{
    // Without a track the engine is not asked at all.
    if (state.path.empty())
        return 0;
    int64_t position = service.positionSource ? service.positionSource() : -1;
    // The engine has no answer, so the snapshot is played on by the clock. Published at 30000000
    // and asked two seconds later, it gives 32000000 while playing and still 30000000 while
    // paused.
    if (position < 0) {
        position = state.positionUs;
        if (state.status == MprisStatus::Playing)
            position += NowUs() - atUs;
    }
    // Extrapolation can run past the end before the next snapshot comes, so a known length caps
    // it: 32000000 in a track of 31000000 gives 31000000. A length of 0 means unknown and sets no
    // cap.
    if (state.lengthUs > 0 && position > state.lengthUs)
        position = state.lengthUs;
    return position < 0 ? 0 : position;
}

// Serves both reads and announcements, so the two cannot disagree on how a value is formed. atUs
// matters to Position alone, and number to Metadata alone. Returns a floating reference, or null
// for an unknown name, which OnGetProperty turns into an error.
GVariant* PlayerProperty(const char* name, const MprisSnapshot& state, int64_t atUs, uint64_t number)
{
    std::string property = name;
    bool hasTrack = !state.path.empty();
    if (property == "PlaybackStatus")
        return g_variant_new_string(StatusText(state.status));
    if (property == "LoopStatus")
        return g_variant_new_string(state.repeatAlbum ? "Playlist" : "None");
    if (property == "Rate" || property == "MinimumRate" || property == "MaximumRate")
        return g_variant_new_double(1.0);
    if (property == "Shuffle")
        return g_variant_new_boolean(state.shuffle);
    if (property == "Metadata")
        return Metadata(state, number);
    // MPRIS counts volume from 0.0 to 1.0 and the snapshot in percent: 45 becomes 0.45.
    // OnSetProperty does the reverse.
    if (property == "Volume")
        return g_variant_new_double(state.volume / 100.0);
    if (property == "Position")
        return g_variant_new_int64(CurrentPositionUs(state, atUs));
    if (property == "CanGoNext")
        return g_variant_new_boolean(state.canGoNext);
    if (property == "CanGoPrevious")
        return g_variant_new_boolean(state.canGoPrevious);
    // A loaded track is enough, and so is a track list that could supply one. PlayPause and Play
    // in OnMethodCall apply the same test, so what is advertised is what is carried out.
    if (property == "CanPlay")
        return g_variant_new_boolean(hasTrack || state.canPlay);
    if (property == "CanPause")
        return g_variant_new_boolean(hasTrack);
    // An unknown length rules out seeking as far as clients are told, though SetPosition still
    // takes a position when the length is 0.
    if (property == "CanSeek")
        return g_variant_new_boolean(hasTrack && state.lengthUs > 0);
    if (property == "CanControl")
        return g_variant_new_boolean(true);
    return nullptr;
}

GVariant* RootProperty(const char* name)
{
    std::string property = name;
    if (property == "CanQuit" || property == "CanRaise")
        return g_variant_new_boolean(true);
    if (property == "HasTrackList")
        return g_variant_new_boolean(false);
    if (property == "Identity")
        return g_variant_new_string("kiv");
    if (property == "DesktopEntry")
        return g_variant_new_string("kiv");
    if (property == "SupportedUriSchemes") {
        const char* schemes[] = { "file", nullptr };
        return g_variant_new_strv(schemes, 1);
    }
    if (property == "SupportedMimeTypes") {
        const char* types[] = { "audio/mpeg", "audio/x-wav", "audio/x-ms-wma", nullptr };
        return g_variant_new_strv(types, 3);
    }
    return nullptr;
}

// False when no handler is set or the handler refuses. Only OpenUri passes a refusal on to the
// client; the other callers drop the result.
bool Request(MprisRequest request, int64_t argument = 0, const std::string& path = {})
{
    return service.handler && service.handler(request, argument, path);
}

// The local file an OpenUri names, decoded; empty for any other scheme, a
// remote host or a malformed URI.
std::string FileFromUri(const char* uri)
{
    // Null for text without a scheme, so a bare path such as "/music/a.mp3" is refused as well.
    // The comparison ignores case, as URI schemes do.
    gchar* scheme = g_uri_parse_scheme(uri);
    bool isFile = scheme && g_ascii_strcasecmp(scheme, "file") == 0;
    g_free(scheme);
    if (!isFile)
        return {};
    gchar* host = nullptr;
    gchar* file = g_filename_from_uri(uri, &host, nullptr);
    // Another machine's file is not one of ours, whatever its path.
    bool local = !host || !*host || g_ascii_strcasecmp(host, "localhost") == 0;
    // Copied into a string before the GLib buffer is freed; a URI that could not be decoded leaves
    // file null and gives an empty path.
    std::string path = file && local ? file : "";
    g_free(file);
    g_free(host);
    return path;
}

void OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar* interface, const gchar* method,
    GVariant* parameters, GDBusMethodInvocation* invocation, gpointer)
{
    // Copied under the lock and used after it, so the handler runs without the mutex held and
    // every check below sees one consistent state.
    MprisSnapshot state;
    uint64_t number = 0;
    {
        std::lock_guard lock(service.mutex);
        state = service.published;
        number = service.trackNumber;
    }
    std::string name = method;
    bool hasTrack = !state.path.empty();
    if (std::string(interface) == rootInterface) {
        if (name == "Raise")
            Request(MprisRequest::Raise);
        else if (name == "Quit")
            Request(MprisRequest::Quit);
    } else if (name == "PlayPause") {
        if (hasTrack || state.canPlay)
            Request(MprisRequest::PlayPause);
    } else if (name == "Play") {
        if (hasTrack || state.canPlay)
            Request(MprisRequest::Play);
    } else if (name == "Pause" || name == "Stop") {
        // Stop shares this branch because the player can only pause. Without a track the call is
        // answered but nothing is requested.
        if (hasTrack)
            Request(MprisRequest::Pause);
    } else if (name == "Next") {
        Request(MprisRequest::Next);
    } else if (name == "Previous") {
        Request(MprisRequest::Previous);
    } else if (name == "Seek") {
        gint64 offset = 0;
        g_variant_get(parameters, "(x)", &offset);
        // From where the player is when it gets to it: seeks queued before
        // this one have not landed yet.
        if (hasTrack)
            Request(MprisRequest::SeekBy, offset);
    } else if (name == "SetPosition") {
        const gchar* trackId = nullptr;
        gint64 position = 0;
        // The & makes trackId point into parameters instead of copying, so it must not be freed
        // and lasts only as long as parameters does.
        g_variant_get(parameters, "(&ox)", &trackId, &position);
        // A stale track id (the track changed meanwhile) or a position
        // outside the track is ignored, as MPRIS wants.
        if (hasTrack && TrackId(state, number) == trackId && position >= 0
            && (state.lengthUs == 0 || position <= state.lengthUs))
            Request(MprisRequest::Seek, position);
    } else if (name == "OpenUri") {
        const gchar* uri = nullptr;
        g_variant_get(parameters, "(&s)", &uri);
        std::string path = FileFromUri(uri);
        if (path.empty() || !Request(MprisRequest::OpenUri, 0, path)) {
            // Either return function consumes the invocation, so this branch must leave at once;
            // falling through would answer the same call twice.
            g_dbus_method_invocation_return_dbus_error(invocation, "org.mpris.MediaPlayer2.kiv.Error.InvalidUri",
                "kiv opens file:// URIs of a track or a folder");
            return;
        }
    }
    // Every other call gets an empty reply, even if its request was ignored. The reply means the
    // call was received, not that the player has acted.
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* OnGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar* interface, const gchar* property,
    GError** error, gpointer)
{
    GVariant* value = nullptr;
    if (std::string(interface) == rootInterface) {
        value = RootProperty(property);
    } else {
        // PlayerProperty runs under the lock, and for Position that includes the position source.
        // The source must therefore not call PublishMprisState or wait for a thread that does,
        // since the mutex is not recursive.
        std::lock_guard lock(service.mutex);
        value = PlayerProperty(property, service.published, service.publishedAtUs, service.trackNumber);
    }
    if (!value)
        g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s", property);
    return value;
}

// TRUE means the value was passed on, not that it is in force: published stays as it is until the
// main thread reports the new state, and AnnounceChanges then tells the clients.
gboolean OnSetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property,
    GVariant* value, GError** error, gpointer)
{
    std::string name = property;
    if (name == "Shuffle" && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) {
        Request(MprisRequest::Shuffle, g_variant_get_boolean(value) ? 1 : 0);
        return TRUE;
    }
    // "Track" is a valid MPRIS value the player cannot honour, so it gets an error that names the
    // two it takes instead of silently becoming one of them.
    if (name == "LoopStatus" && g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) {
        std::string status = g_variant_get_string(value, nullptr);
        if (status == "Playlist" || status == "None") {
            Request(MprisRequest::Loop, status == "Playlist" ? 1 : 0);
            return TRUE;
        }
        g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_NOT_SUPPORTED,
            "LoopStatus %s is not supported: kiv repeats the album (\"Playlist\") or nothing (\"None\")",
            status.c_str());
        return FALSE;
    }
    if (name != "Volume" || !g_variant_is_of_type(value, G_VARIANT_TYPE_DOUBLE)) {
        g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_PROPERTY_READ_ONLY, "Property %s is read-only", property);
        return FALSE;
    }
    double volume = g_variant_get_double(value);
    // NaN fails both comparisons below and would pass through the clamp into lround, so it is made
    // silence first.
    if (std::isnan(volume))
        volume = 0;
    // Values out of range are clamped, not refused: 1.7 becomes 1 and is sent as 100. Rounding
    // picks the nearest percent, so 0.456 is sent as 46.
    volume = volume < 0 ? 0 : volume > 1 ? 1 : volume;
    Request(MprisRequest::Volume, std::lround(volume * 100));
    return TRUE;
}

// Shared by both interfaces; the callbacks tell them apart by the interface name they are given.
const GDBusInterfaceVTable vtable = { OnMethodCall, OnGetProperty, OnSetProperty, {} };

// Building the message ends the changed builder, so the caller must not clear or use it
// afterwards. The invalidated list stays empty because the new values themselves are sent, and the
// null destination makes the signal a broadcast.
void EmitChanged(const char* interface, GVariantBuilder* changed)
{
    GVariantBuilder invalidated;
    g_variant_builder_init(&invalidated, G_VARIANT_TYPE("as"));
    g_dbus_connection_emit_signal(service.connection, nullptr, objectPath, "org.freedesktop.DBus.Properties",
        "PropertiesChanged", g_variant_new("(sa{sv}as)", interface, changed, &invalidated), nullptr);
}

// On the service's thread: tells the bus what changed since it was last told.
gboolean AnnounceChanges(gpointer)
{
    MprisSnapshot now, before;
    int64_t beforeAtUs = 0, nowAtUs = 0;
    uint64_t number = 0;
    {
        std::lock_guard lock(service.mutex);
        // Cleared under the same lock that copies published. A snapshot stored before this point
        // is in the copy, and a later one queues another run, so none is missed.
        service.updateQueued = false;
        before = service.shown;
        beforeAtUs = service.shownAtUs;
        now = service.published;
        nowAtUs = service.publishedAtUs;
        service.shown = now;
        service.shownAtUs = nowAtUs;
        number = service.trackNumber;
    }
    if (!service.connection)
        return G_SOURCE_REMOVE;

    GVariantBuilder changed;
    g_variant_builder_init(&changed, G_VARIANT_TYPE("a{sv}"));
    bool any = false;
    auto add = [&](const char* name) {
        // The time passed is 0 because only Position reads it, and Position must not be added
        // here.
        g_variant_builder_add(&changed, "{sv}", name, PlayerProperty(name, now, 0, number));
        any = true;
    };
    if (now.status != before.status)
        add("PlaybackStatus");
    // Metadata goes out whole when one of its parts changes, since it is a single property.
    if (now.path != before.path || now.title != before.title || now.artist != before.artist || now.album != before.album
        || now.artPath != before.artPath || now.lengthUs != before.lengthUs)
        add("Metadata");
    if (now.volume != before.volume)
        add("Volume");
    if (now.repeatAlbum != before.repeatAlbum)
        add("LoopStatus");
    if (now.shuffle != before.shuffle)
        add("Shuffle");
    if (now.canGoNext != before.canGoNext)
        add("CanGoNext");
    if (now.canGoPrevious != before.canGoPrevious)
        add("CanGoPrevious");
    // Compares the negated value of CanPlay. Moving from a loaded track to none while the list
    // still has one leaves it true, so nothing is sent.
    if ((now.path.empty() && !now.canPlay) != (before.path.empty() && !before.canPlay))
        add("CanPlay");
    if (now.path.empty() != before.path.empty())
        add("CanPause");
    // Only a change between seekable and not counts: a length going from 0 to 200000000 is
    // announced, one going from 200000000 to 300000000 is not.
    if ((now.path.empty() || now.lengthUs <= 0) != (before.path.empty() || before.lengthUs <= 0))
        add("CanSeek");
    if (any)
        EmitChanged(playerInterface, &changed);
    else
        g_variant_builder_clear(&changed);

    // Position is never announced as a change; a seek or a restart is
    // (Seeked), with where it landed.
    (void)beforeAtUs;
    (void)nowAtUs;
    // Follows PropertiesChanged, so a client learns of a new track before the position in it.
    // Several seeks since the last run give one signal with the latest position. Testing for
    // inequality keeps working when the counter wraps.
    if (!now.path.empty() && now.seekNumber != before.seekNumber)
        g_dbus_connection_emit_signal(service.connection, nullptr, objectPath, playerInterface, "Seeked",
            g_variant_new("(x)", gint64(now.positionUs)), nullptr);
    return G_SOURCE_REMOVE;
}

void OnNameAcquired(GDBusConnection*, const gchar*, gpointer)
{
    service.connected = true;
    LogMessage("MPRIS: %s on the session bus", busName);
}

// Also called when the name could not be had in the first place, because Connect asks not to be
// queued behind another owner. A null connection means the bus itself is gone.
void OnNameLost(GDBusConnection* connection, const gchar*, gpointer)
{
    service.connected = false;
    LogMessage(connection ? "MPRIS: %s is taken by another program" : "MPRIS: lost the session bus (%s)", busName);
}

// Must run with the service's context as the thread default, since GDBus delivers the calls and
// name callbacks to the context that is current at registration.
bool Connect()
{
    GError* error = nullptr;
    service.connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!service.connection) {
        LogMessage("MPRIS: no session bus, running without it (%s)", error ? error->message : "unknown");
        g_clear_error(&error);
        return false;
    }
    // The player outlives a bus that goes away.
    g_dbus_connection_set_exit_on_close(service.connection, FALSE);
    service.node = g_dbus_node_info_new_for_xml(introspection, nullptr);
    // Both objects are registered before the name is requested, so a client that reacts to the
    // name finds them already there.
    service.rootId = g_dbus_connection_register_object(
        service.connection, objectPath, service.node->interfaces[0], &vtable, nullptr, nullptr, nullptr);
    service.playerId = g_dbus_connection_register_object(
        service.connection, objectPath, service.node->interfaces[1], &vtable, nullptr, nullptr, nullptr);
    service.ownerId = g_bus_own_name_on_connection(
        service.connection, busName, G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE, OnNameAcquired, OnNameLost, nullptr, nullptr);
    return true;
}

// Also runs after a Connect that failed, hence the test before each step. The name is given up
// before the objects go, and the flush writes out queued messages before the reference is dropped.
void Disconnect()
{
    if (service.ownerId)
        g_bus_unown_name(service.ownerId);
    if (service.connection) {
        if (service.rootId)
            g_dbus_connection_unregister_object(service.connection, service.rootId);
        if (service.playerId)
            g_dbus_connection_unregister_object(service.connection, service.playerId);
        g_dbus_connection_flush_sync(service.connection, nullptr, nullptr);
        g_object_unref(service.connection);
    }
    if (service.node)
        g_dbus_node_info_unref(service.node);
    service.ownerId = service.rootId = service.playerId = 0;
    service.connection = nullptr;
    service.node = nullptr;
    service.connected = false;
}

void Run()
{
    // Comes before Connect, which binds its callbacks to this context. Without it they would go to
    // the default context, which this thread does not run.
    g_main_context_push_thread_default(service.context);
    if (Connect())
        g_main_loop_run(service.loop);
    Disconnect();
    // Let the last replies and signals go out before the context goes.
    while (g_main_context_iteration(service.context, FALSE)) { }
    g_main_context_pop_thread_default(service.context);
}

} // namespace

void StartMpris(MprisHandler handler, MprisPositionSource positionSource)
{
    // A second Start without a Stop is ignored and keeps the first handler.
    if (service.running)
        return;
    service.handler = handler;
    service.positionSource = positionSource;
    service.context = g_main_context_new();
    service.loop = g_main_loop_new(service.context, FALSE);
    // Set after context exists, because PublishMprisState takes it as leave to queue work there.
    service.running = true;
    service.thread = std::thread(Run);
}

void StopMpris()
{
    if (!service.running)
        return;
    // Quit from inside the loop: a quit sent before the loop runs would be
    // forgotten by g_main_loop_run. A thread that found no bus has ended.
    g_main_context_invoke(
        service.context,
        [](gpointer) {
            g_main_loop_quit(service.loop);
            return gboolean(G_SOURCE_REMOVE);
        },
        nullptr);
    // The thread uses the loop and the context until it ends, so both are released only after the
    // join.
    service.thread.join();
    g_main_loop_unref(service.loop);
    g_main_context_unref(service.context);
    service.loop = nullptr;
    service.context = nullptr;
    service.running = false;
    std::lock_guard lock(service.mutex);
    // A later Start begins with no track. trackNumber is kept, so ids from this run are not given
    // out again.
    service.published = service.shown = MprisSnapshot();
    // An announcement still waiting went away with the context. Left true, the flag would keep
    // every later snapshot from being announced.
    service.updateQueued = false;
}

void PublishMprisState(const MprisSnapshot& snapshot)
{
    std::lock_guard lock(service.mutex);
    if (snapshot == service.published)
        return;
    // Any change of path counts, including to none: going from no track to A, to none and back to
    // A raises the number by three. New tags for the same file keep the id.
    if (snapshot.path != service.published.path)
        ++service.trackNumber;
    service.published = snapshot;
    service.publishedAtUs = NowUs();
    // Before Start the snapshot is only stored, and property reads find it once the service is up.
    if (!service.running || service.updateQueued)
        return;
    service.updateQueued = true;
    // The context belongs to another thread, so the call is queued rather than run here. That
    // matters, as AnnounceChanges takes the mutex still held at this point.
    g_main_context_invoke(service.context, AnnounceChanges, nullptr);
}

bool MprisIsConnected()
{
    return service.connected;
}

} // namespace kiv
