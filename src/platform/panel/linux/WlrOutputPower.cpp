/*
 * Switches the outputs through a private Wayland connection. Open collects the manager and the
 * outputs from the registry, then makes one power object per output; Switch later sends a mode to
 * each of them. Events arrive only inside the roundtrips, where the static callbacks record what
 * they learn in the object, so no other thread or event loop is involved.
 */
#include "platform/panel/PanelPower.h"

#include "base/Log.h"

#include "wlr-output-power-management-client.h"
#include <wayland-client.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace kiv {
namespace {

// A connection of its own to the compositor, beside the window's: the
// window's toolkit owns its queue, and this one only speaks at a switch.
class WlrOutputPower final : public PanelSwitch {
public:
    // Also cleans up after an Open that stopped halfway, hence the null checks. The proxies belong
    // to the connection, so they go first and the disconnect comes last.
    ~WlrOutputPower() override
    {
        for (zwlr_output_power_v1* power : powers)
            zwlr_output_power_v1_destroy(power);
        if (manager)
            zwlr_output_power_manager_v1_destroy(manager);
        for (wl_output* output : outputs)
            wl_output_destroy(output);
        if (registry)
            wl_registry_destroy(registry);
        if (display)
            wl_display_disconnect(display);
    }

    bool Open()
    {
        const char* name = std::getenv("WAYLAND_DISPLAY");
        // With the variable unset, wl_display_connect would fall back to the default socket name,
        // so that case is turned away here.
        if (!name || !*name)
            return false;
        display = wl_display_connect(nullptr);
        if (!display)
            return false;
        registry = wl_display_get_registry(display);
        // Static because libwayland keeps the pointer to the listener and does not copy the table.
        static const wl_registry_listener listener = { &WlrOutputPower::OnGlobal, &WlrOutputPower::OnGlobalGone };
        wl_registry_add_listener(registry, &listener, this);
        // This roundtrip delivers the globals through OnGlobal. The power objects wait until it is
        // over, because the manager may be announced after some of the outputs.
        if (wl_display_roundtrip(display) < 0 || !manager || outputs.empty())
            return false;
        static const zwlr_output_power_v1_listener powerListener
            = { &WlrOutputPower::OnMode, &WlrOutputPower::OnFailed };
        for (wl_output* output : outputs) {
            zwlr_output_power_v1* power = zwlr_output_power_manager_v1_get_output_power(manager, output);
            zwlr_output_power_v1_add_listener(power, &powerListener, this);
            powers.push_back(power);
        }
        // The second roundtrip gives the compositor time to answer the new objects; a single
        // OnFailed makes the whole Open fail.
        return wl_display_roundtrip(display) >= 0 && !failed;
    }

    bool Switch(bool on) override
    {
        // Cleared first, so that the result reflects only failures reported during this call.
        failed = false;
        for (zwlr_output_power_v1* power : powers)
            zwlr_output_power_v1_set_mode(power, on ? ZWLR_OUTPUT_POWER_V1_MODE_ON : ZWLR_OUTPUT_POWER_V1_MODE_OFF);
        // set_mode only queues a request. The roundtrip sends the queue and waits until the
        // compositor has handled it, so a refusal has already reached OnFailed when failed is
        // read.
        if (wl_display_roundtrip(display) < 0) {
            LogMessage("WlrOutputPower: the compositor's connection broke: %s", std::strerror(errno));
            return false;
        }
        if (failed)
            LogMessage("WlrOutputPower: the compositor refused to switch an output %s", on ? "on" : "off");
        return !failed;
    }

private:
    static void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
    {
        auto* self = static_cast<WlrOutputPower*>(data);
        // The first manager is kept and a repeated one ignored, while each output is added. Both
        // are bound at version 1, which limits them to that version's requests and events.
        if (std::strcmp(interface, zwlr_output_power_manager_v1_interface.name) == 0 && !self->manager)
            self->manager = static_cast<zwlr_output_power_manager_v1*>(
                wl_registry_bind(registry, name, &zwlr_output_power_manager_v1_interface, 1));
        else if (std::strcmp(interface, wl_output_interface.name) == 0)
            self->outputs.push_back(static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1)));
    }
    // FIXME: outputs plugged in or removed while the program runs are not
    // followed.
    static void OnGlobalGone(void*, wl_registry*, uint32_t) { }
    // Does nothing but must exist: libwayland aborts when an event arrives for a null listener
    // entry.
    static void OnMode(void*, zwlr_output_power_v1*, uint32_t) { }
    // The output is gone or another client has it; the object is dead.
    static void OnFailed(void* data, zwlr_output_power_v1*) { static_cast<WlrOutputPower*>(data)->failed = true; }

    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    zwlr_output_power_manager_v1* manager = nullptr;
    std::vector<wl_output*> outputs;
    std::vector<zwlr_output_power_v1*> powers;
    bool failed = false;
};

} // namespace

std::unique_ptr<PanelSwitch> OpenWlrOutputPower()
{
    auto power = std::make_unique<WlrOutputPower>();
    // On failure the unique_ptr destroys the half-opened object, which closes its connection.
    if (!power->Open())
        return nullptr;
    return power;
}

} // namespace kiv
