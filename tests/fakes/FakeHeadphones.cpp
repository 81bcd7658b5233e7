// A sound card with one headphone port whose jack the test plugs and pulls,
// for a real PipeWire server (pipewire-pulse shows it as a sink with the port
// "analog-output-headphones"). The device is exported into the graph as a
// client's SPA device with one profile and one route; its sink is the null
// audio sink, tied to the device by device.id and card.profile.device, as the
// ALSA monitor ties its sinks. Reads "unplug", "plug" or "quit" lines on
// stdin; prints "ready" once the sink exists.
#include <pipewire/pipewire.h>
#include <spa/monitor/device.h>
#include <spa/monitor/utils.h>
#include <spa/param/param.h>
#include <spa/param/profile.h>
#include <spa/param/route.h>
#include <spa/pod/builder.h>
#include <spa/utils/result.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Node name of the sink, by which it can be told from other sinks on the server.
constexpr const char* kSinkName = "kiv_fake_headphones";

// Holds both halves of the fake: the device the server calls into and the client objects that
// publish it. Its address must not change once main has set it up, because the device interface,
// the info block and the listeners all point into it.
struct FakeCard {
    spa_device device {};
    spa_hook_list hooks {};
    spa_device_info info = SPA_DEVICE_INFO_INIT();
    // Order matters: 0 and 1 are the profile lists, 2 and 3 the route lists, and SetPlugged
    // reaches the last two by number.
    spa_param_info params[4] {};
    spa_dict_item items[4] {};
    spa_dict props {};
    bool plugged = true;

    pw_main_loop* loop = nullptr;
    pw_core* core = nullptr;
    pw_proxy* exported = nullptr;
    // Stays null until the device has its id on the server; OnCardBound uses this to create the
    // sink just once.
    pw_proxy* sink = nullptr;
    spa_hook exportedListener {};
    spa_hook sinkListener {};

    // Builds the parameter object for one id and index in the builder's buffer, or returns null
    // past the last entry or for an unknown id. The result points into that buffer and lives no
    // longer than it does.
    spa_pod* Param(spa_pod_builder& b, uint32_t id, uint32_t index)
    {
        // One frame for the object and one for the struct nested in it; they must be popped in
        // reverse order.
        spa_pod_frame f[2];
        const int32_t profiles[] = { 1 }, devices[] = { 0 };
        switch (id) {
        case SPA_PARAM_EnumProfile:
        case SPA_PARAM_Profile:
            // There is one profile, so index 0 is the whole list.
            if (index > 0)
                return nullptr;
            // The asked id goes into the object, so the list of choices and the current choice
            // share one body.
            spa_pod_builder_push_object(&b, &f[0], SPA_TYPE_OBJECT_ParamProfile, id);
            spa_pod_builder_add(&b, SPA_PARAM_PROFILE_index, SPA_POD_Int(1), SPA_PARAM_PROFILE_name,
                SPA_POD_String("output:analog-stereo"), SPA_PARAM_PROFILE_description,
                SPA_POD_String("Analog Stereo Output"), SPA_PARAM_PROFILE_priority, SPA_POD_Int(6500),
                SPA_PARAM_PROFILE_available, SPA_POD_Id(SPA_PARAM_AVAILABILITY_yes), 0);
            // A struct that starts with the number of classes, here 1, followed by one struct per
            // class with its name and its number of nodes.
            spa_pod_builder_prop(&b, SPA_PARAM_PROFILE_classes, 0);
            spa_pod_builder_push_struct(&b, &f[1]);
            spa_pod_builder_int(&b, 1);
            spa_pod_builder_add_struct(&b, SPA_POD_String("Audio/Sink"), SPA_POD_Int(1));
            spa_pod_builder_pop(&b, &f[1]);
            return static_cast<spa_pod*>(spa_pod_builder_pop(&b, &f[0]));
        case SPA_PARAM_EnumRoute:
        case SPA_PARAM_Route:
            if (index > 0)
                return nullptr;
            spa_pod_builder_push_object(&b, &f[0], SPA_TYPE_OBJECT_ParamRoute, id);
            spa_pod_builder_add(&b, SPA_PARAM_ROUTE_index, SPA_POD_Int(0), SPA_PARAM_ROUTE_direction,
                SPA_POD_Id(SPA_DIRECTION_OUTPUT), SPA_PARAM_ROUTE_name, SPA_POD_String("analog-output-headphones"),
                SPA_PARAM_ROUTE_description, SPA_POD_String("Headphones"), SPA_PARAM_ROUTE_priority, SPA_POD_Int(9900),
                SPA_PARAM_ROUTE_available, SPA_POD_Id(plugged ? SPA_PARAM_AVAILABILITY_yes : SPA_PARAM_AVAILABILITY_no),
                0);
            // The route's extra information is a struct as well: the number of key and value
            // pairs, then the pairs themselves.
            spa_pod_builder_prop(&b, SPA_PARAM_ROUTE_info, 0);
            spa_pod_builder_push_struct(&b, &f[1]);
            spa_pod_builder_int(&b, 1);
            spa_pod_builder_string(&b, "port.type");
            spa_pod_builder_string(&b, "headphones");
            spa_pod_builder_pop(&b, &f[1]);
            // Ties the route to profile 1 and device 0. The 0 matches card.profile.device on the
            // sink, which is how the port finds its sink.
            spa_pod_builder_add(&b, SPA_PARAM_ROUTE_profiles, SPA_POD_Array(sizeof(int32_t), SPA_TYPE_Int, 1, profiles),
                SPA_PARAM_ROUTE_devices, SPA_POD_Array(sizeof(int32_t), SPA_TYPE_Int, 1, devices), 0);
            // Only the active route names the device and profile it is in use for; an entry in the
            // list of choices has none.
            if (id == SPA_PARAM_Route)
                spa_pod_builder_add(
                    &b, SPA_PARAM_ROUTE_device, SPA_POD_Int(0), SPA_PARAM_ROUTE_profile, SPA_POD_Int(1), 0);
            return static_cast<spa_pod*>(spa_pod_builder_pop(&b, &f[0]));
        default:
            return nullptr;
        }
    }

    // Sends the device info to the listeners. A full send reports properties and parameters and
    // then puts the pending change mask back; a plain send reports what is pending and clears it.
    void EmitInfo(bool full)
    {
        const uint64_t mask = info.change_mask;
        if (full)
            info.change_mask = SPA_DEVICE_CHANGE_MASK_PROPS | SPA_DEVICE_CHANGE_MASK_PARAMS;
        spa_device_emit_info(&hooks, &info);
        info.change_mask = full ? mask : 0;
    }

    // The jack: both route lists change, as a card's do.
    void SetPlugged(bool on)
    {
        // Set before the info goes out: listeners react by listing the routes again, and Param
        // reads this flag for the availability.
        plugged = on;
        // The server notices a changed list by its flags' serial bit.
        params[2].flags ^= SPA_PARAM_INFO_SERIAL;
        params[3].flags ^= SPA_PARAM_INFO_SERIAL;
        // Only the parameter lists changed, so the properties are not announced again.
        info.change_mask = SPA_DEVICE_CHANGE_MASK_PARAMS;
        EmitInfo(false);
    }
};

// A new listener must first learn the full state. The hook list is isolated so that this first
// send reaches the new listener alone, and joining puts the earlier ones back.
int AddListener(void* object, spa_hook* listener, const spa_device_events* events, void* data)
{
    auto* card = static_cast<FakeCard*>(object);
    spa_hook_list save;
    spa_hook_list_isolate(&card->hooks, &save, listener, events, data);
    card->EmitInfo(true);
    spa_hook_list_join(&card->hooks, &save);
    return 0;
}

// Answers with the caller's own sequence number, which tells it that all earlier results have
// arrived.
int Sync(void* object, int seq)
{
    auto* card = static_cast<FakeCard*>(object);
    spa_device_emit_result(&card->hooks, seq, 0, 0, nullptr);
    return 0;
}

// Sends up to num parameters from index start, each as a result event with the caller's sequence
// number, and stops at the first null from Param. As each list has one entry, a start of 1 sends
// nothing and still returns success.
int EnumParams(void* object, int seq, uint32_t id, uint32_t start, uint32_t num, const spa_pod*)
{
    auto* card = static_cast<FakeCard*>(object);
    uint8_t buffer[2048];
    for (uint32_t index = start, count = 0; count < num; ++index, ++count) {
        // The buffer is used anew on each round, so a listener has to take what it needs during
        // the emit call below.
        spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
        spa_pod* param = card->Param(b, id, index);
        if (!param)
            break;
        // The third field is the index at which a caller would continue.
        spa_result_device_params result { id, index, index + 1, param };
        spa_device_emit_result(&card->hooks, seq, 0, SPA_RESULT_TYPE_DEVICE_PARAMS, &result);
    }
    return 0;
}

// The session manager may choose the profile and the route: there is one of
// each, so whatever it asks for stands.
int SetParam(void*, uint32_t, uint32_t, const spa_pod*)
{
    // Zero reports success without storing anything.
    return 0;
}

// The functions are listed by position, so their order must stay that of spa_device_methods.
const spa_device_methods methods = { SPA_VERSION_DEVICE_METHODS, AddListener, Sync, EnumParams, SetParam };

// Runs once the server has given the sink its global id, so a test that waits for the line can
// look the sink up.
void OnSinkBound(void* data, uint32_t)
{
    (void)data;
    std::printf("ready\n");
    // Stdout into a pipe is fully buffered; without the flush the waiting test would not see the
    // line.
    std::fflush(stdout);
}
// Zeroes the table first, so events without a handler stay null and are skipped, and sets the
// version that PipeWire checks before calling one.
pw_proxy_events ProxyEvents(void (*bound)(void*, uint32_t))
{
    pw_proxy_events events {};
    events.version = PW_VERSION_PROXY_EVENTS;
    events.bound = bound;
    return events;
}
// PipeWire keeps a pointer to the table and does not copy it, so it lives at namespace scope.
const pw_proxy_events sinkEvents = ProxyEvents(OnSinkBound);

// The sink needs the device's global id as its device.id, and that id is known only here. So the
// sink is created from this event and not in main.
void OnCardBound(void* data, uint32_t id)
{
    auto* card = static_cast<FakeCard*>(data);
    if (card->sink)
        return;
    const std::string device = std::to_string(id);
    // With object.linger false the server removes the sink when this client goes, so no fake card
    // stays behind after the test.
    pw_properties* props = pw_properties_new("factory.name", "support.null-audio-sink", "node.name", kSinkName,
        "node.description", "Fake headphones", "media.class", "Audio/Sink", "audio.position", "FL,FR", "device.id",
        device.c_str(), "card.profile.device", "0", "priority.session", "3000", "priority.driver", "3000",
        "object.linger", "false", nullptr);
    card->sink = static_cast<pw_proxy*>(
        pw_core_create_object(card->core, "adapter", PW_TYPE_INTERFACE_Node, PW_VERSION_NODE, &props->dict, 0));
    // The request has already been written out from the dictionary, so it can be freed here.
    pw_properties_free(props);
    pw_proxy_add_listener(card->sink, &card->sinkListener, &sinkEvents, card);
}
const pw_proxy_events cardEvents = ProxyEvents(OnCardBound);

void OnInput(void* data, int fd, uint32_t)
{
    auto* card = static_cast<FakeCard*>(data);
    char line[64];
    // One byte is held back for the terminating zero set below.
    ssize_t got = read(fd, line, sizeof line - 1);
    // End of input or an error ends the program too, so it does not outlive a test that died
    // without sending "quit".
    if (got <= 0) {
        pw_main_loop_quit(card->loop);
        return;
    }
    line[got] = 0;
    // "unplug" contains "plug", so it has to be tested first.
    if (std::strstr(line, "unplug"))
        card->SetPlugged(false);
    else if (std::strstr(line, "plug"))
        card->SetPlugged(true);
    if (std::strstr(line, "quit"))
        pw_main_loop_quit(card->loop);
}

} // namespace

int main(int argc, char** argv)
{
    pw_init(&argc, &argv);
    FakeCard card;
    // Passes &card as the object, which each method casts back to FakeCard.
    card.device.iface = SPA_INTERFACE_INIT(SPA_TYPE_INTERFACE_Device, SPA_VERSION_DEVICE, &methods, &card);
    // Must come before the export, which adds listeners to this list.
    spa_hook_list_init(&card.hooks);
    card.items[0] = SPA_DICT_ITEM_INIT("device.name", "kiv_fake_card");
    card.items[1] = SPA_DICT_ITEM_INIT("device.description", "Fake card");
    card.items[2] = SPA_DICT_ITEM_INIT("media.class", "Audio/Device");
    card.items[3] = SPA_DICT_ITEM_INIT("device.api", "kiv-fake");
    // The dictionary and the info block store pointers into the card, not copies.
    card.props = SPA_DICT_INIT(card.items, 4);
    card.info.props = &card.props;
    // The flags say what a client may do: lists can be read, while the current profile and route
    // can also be set. SetPlugged later flips the serial bit in entries 2 and 3.
    card.params[0] = SPA_PARAM_INFO(SPA_PARAM_EnumProfile, SPA_PARAM_INFO_READ);
    card.params[1] = SPA_PARAM_INFO(SPA_PARAM_Profile, SPA_PARAM_INFO_READWRITE);
    card.params[2] = SPA_PARAM_INFO(SPA_PARAM_EnumRoute, SPA_PARAM_INFO_READ);
    card.params[3] = SPA_PARAM_INFO(SPA_PARAM_Route, SPA_PARAM_INFO_READWRITE);
    card.info.params = card.params;
    card.info.n_params = 4;

    card.loop = pw_main_loop_new(nullptr);
    pw_context* context = pw_context_new(pw_main_loop_get_loop(card.loop), nullptr, 0);
    card.core = pw_context_connect(context, nullptr, 0);
    // Without a server there is nothing to offer; the exit code and the missing "ready" tell the
    // test.
    if (!card.core) {
        std::fprintf(stderr, "FakeHeadphones: no PipeWire server\n");
        return 1;
    }
    pw_properties* props = pw_properties_new("device.name", "kiv_fake_card", "device.description", "Fake card",
        "media.class", "Audio/Device", "device.api", "kiv-fake", nullptr);
    // Publishes the local device in the server's graph. From then on the server's calls arrive
    // through the loop, so nothing is answered until it runs.
    card.exported
        = static_cast<pw_proxy*>(pw_core_export(card.core, SPA_TYPE_INTERFACE_Device, &props->dict, &card.device, 0));
    pw_properties_free(props);
    if (!card.exported) {
        std::fprintf(stderr, "FakeHeadphones: the device could not be exported\n");
        return 1;
    }
    // Added before the loop runs, so the bound event that creates the sink cannot be missed.
    pw_proxy_add_listener(card.exported, &card.exportedListener, &cardEvents, &card);
    // Input is watched by the same loop, so OnInput and the device methods run on one thread and
    // need no lock. The false leaves stdin open when the source goes.
    pw_loop_add_io(pw_main_loop_get_loop(card.loop), STDIN_FILENO, SPA_IO_IN, false, OnInput, &card);
    // Blocks until OnInput asks it to quit.
    pw_main_loop_run(card.loop);
    // Taken down in the reverse order of creation: the sink refers to the device, both proxies
    // need the core, and the context needs the loop. The sink is still null if the device was
    // never bound.
    if (card.sink)
        pw_proxy_destroy(card.sink);
    pw_proxy_destroy(card.exported);
    pw_core_disconnect(card.core);
    pw_context_destroy(context);
    pw_main_loop_destroy(card.loop);
    pw_deinit();
    return 0;
}
