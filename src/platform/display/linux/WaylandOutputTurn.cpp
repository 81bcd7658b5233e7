/*
 * Asks the compositor how its outputs are turned and gives the first answer as a rotation code.
 * The registry callback binds the outputs as they are announced, the geometry callback records the
 * first transform in an Outputs on the caller's stack, and the connection is closed again before
 * the return. A call blocks for two round trips.
 */
#include "platform/display/linux/WaylandOutputTurn.h"

#include <wayland-client.h>

#include <cstring>
#include <vector>

namespace kiv {
namespace {

struct Outputs {
    std::vector<wl_output*> bound;
    // Wayland's transforms run from 0 to 7, so -1 can mean that none has arrived yet.
    int32_t transform = -1;
};

void OnGeometry(
    void* data, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t transform)
{
    Outputs& outputs = *static_cast<Outputs*>(data);
    if (outputs.transform < 0)
        outputs.transform = transform;
}
void OnMode(void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) { }
void OnDone(void*, wl_output*) { }
void OnScale(void*, wl_output*, int32_t) { }
const wl_output_listener outputListener = { OnGeometry, OnMode, OnDone, OnScale, nullptr, nullptr };

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    if (std::strcmp(interface, "wl_output") != 0)
        return;
    Outputs& outputs = *static_cast<Outputs*>(data);
    // Bound at version 1, which sends only geometry and mode, so the null entries in the listener
    // are not called.
    auto* output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
    wl_output_add_listener(output, &outputListener, &outputs);
    outputs.bound.push_back(output);
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) { }
const wl_registry_listener registryListener = { OnGlobal, OnGlobalRemove };

} // namespace

int32_t WaylandOutputRotation()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return 0;
    Outputs outputs;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &outputs);
    // The globals, then the outputs' first events.
    wl_display_roundtrip(display);
    // The binds are made in callbacks during the first trip, so it takes a second to be sure of
    // their geometry.
    wl_display_roundtrip(display);
    for (wl_output* output : outputs.bound)
        wl_output_destroy(output);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    static const int32_t codes[] = { 0, 1, 2, 4 };
    // The low two bits are the quarter turns and the next one the mirroring: transform 3 gives
    // code 4, and the mirrored 5 gives 5 & 3 = 1, code 1.
    return outputs.transform < 0 ? 0 : codes[outputs.transform & 3];
}

} // namespace kiv
