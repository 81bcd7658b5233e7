// kivctl: posts a command to the running player, as other programs on the
// phone did, through the player's "KIV" class socket.

#include "app/ControlCommand.h"
#include "platform/classes/WindowClasses.h"

#include <gio/gio.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The caller picks the stream: help that was asked for goes to stdout, usage after a mistake to
// stderr. The status line is added by hand because main answers that word itself.
void PrintUsage(FILE* out)
{
    std::fprintf(out, "usage: kivctl COMMAND [ARGUMENT]\n\ncommands:\n%s", kiv::ControlCommandUsage());
    std::fprintf(out, "  status            the state, title, position and volume (through MPRIS)\n");
}

// The class socket only carries commands in; what the player is doing is
// read from its MPRIS properties on the session bus.
int PrintStatus()
{
    GError* error = nullptr;
    GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!connection) {
        std::fprintf(stderr, "kivctl: no session bus: %s\n", error ? error->message : "?");
        g_clear_error(&error);
        return 1;
    }
    // NO_AUTO_START keeps a status query from launching the player, and the wait ends after 5000
    // ms. GIO checks the reply against the given type, so child 0 below is known to be the
    // property dictionary.
    GVariant* reply = g_dbus_connection_call_sync(connection, "org.mpris.MediaPlayer2.kiv", "/org/mpris/MediaPlayer2",
        "org.freedesktop.DBus.Properties", "GetAll", g_variant_new("(s)", "org.mpris.MediaPlayer2.Player"),
        G_VARIANT_TYPE("(a{sv})"), G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000, nullptr, &error);
    g_object_unref(connection);
    if (!reply) {
        std::fprintf(stderr, "kivctl: kiv does not answer on the session bus: %s\n", error ? error->message : "?");
        g_clear_error(&error);
        return 1;
    }
    GVariant* properties = g_variant_get_child_value(reply, 0);
    GVariantDict dict;
    g_variant_dict_init(&dict, properties);
    // "&s" borrows the text from the variant, so state and title are good only until the releases
    // after the printf. A property that is absent or of another type leaves the default set here.
    const gchar* state = "?";
    g_variant_dict_lookup(&dict, "PlaybackStatus", "&s", &state);
    gint64 position = 0;
    g_variant_dict_lookup(&dict, "Position", "x", &position);
    gdouble volume = 0;
    g_variant_dict_lookup(&dict, "Volume", "d", &volume);
    const gchar* title = "";
    gint64 length = 0;
    GVariant* metadata = g_variant_dict_lookup_value(&dict, "Metadata", G_VARIANT_TYPE("a{sv}"));
    if (metadata) {
        g_variant_lookup(metadata, "xesam:title", "&s", &title);
        g_variant_lookup(metadata, "mpris:length", "x", &length);
    }
    // MPRIS gives times in microseconds and volume as a fraction. Adding 0.5 rounds the
    // percentage: 0.29 * 100 comes out just below 29 and would otherwise print as 28.
    std::printf("state: %s\ntitle: %s\nposition: %.3f / %.3f s\nvolume: %d\n", state, title, position / 1e6,
        length / 1e6, int(volume * 100 + 0.5));
    if (metadata)
        g_variant_unref(metadata);
    g_variant_dict_clear(&dict);
    g_variant_unref(properties);
    g_variant_unref(reply);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> words(argv + 1, argv + argc);
    if (words.empty() || words[0] == "--help" || words[0] == "-h") {
        PrintUsage(words.empty() ? stderr : stdout);
        return words.empty() ? 2 : 0;
    }
    // Only the bare word is taken here; status with more words goes to the parser like other
    // commands.
    if (words[0] == "status" && words.size() == 1)
        return PrintStatus();
    // Exit code 2 means the command line was wrong, 1 that the player could not be reached.
    kiv::ControlCommand command = kiv::ParseControlCommand(words);
    if (!command.ok) {
        std::fprintf(stderr, "kivctl: %s\n", command.error.c_str());
        PrintUsage(stderr);
        return 2;
    }
    kiv::WindowClasses& classes = kiv::GetWindowClasses();
    // Asked first to give a missing player its own message. It may still quit before the post, so
    // that result is checked too.
    if (!classes.FindWindow("KIV")) {
        std::fprintf(stderr, "kivctl: kiv is not running (no player answers for \"KIV\")\n");
        return 1;
    }
    if (!classes.PostToClass("KIV", command.message, command.wParam, command.lParam)) {
        std::fprintf(stderr, "kivctl: the player did not take the command\n");
        return 1;
    }
    return 0;
}
