#pragma once

#include <cstdint>
#include <memory>

// The display panel itself switched off and on, through whatever the
// session offers. A compositor owns the panel on Wayland, so a player that
// only blanks its own frame leaves the panel and its backlight burning.
//
// Tried in order: the wlroots compositors' output power management (phoc,
// sway), the GNOME-style shells' display-config power-save mode over
// D-Bus, FBIOBLANK when the program draws on the frame buffer; with none
// of these the program's own window is blanked and drawing stops.
namespace kiv {

enum class PanelPath : uint8_t { WlrOutputPower, MutterPowerSave, FrameBufferBlank, WindowBlank };

struct PanelOffers {
    bool wlrOutputPower = false;
    bool mutterPowerSave = false;
    bool frameBuffer = false; // the display back end is the frame buffer
};

PanelPath ChoosePanelPath(const PanelOffers& offers);
// For the start-up's log line: "wlr output power management", ...
const char* PanelPathName(PanelPath path);

// One way to the panel. Switch is called on the main thread.
class PanelSwitch {
public:
    virtual ~PanelSwitch() = default;
    virtual bool Switch(bool on) = 0;
};

// The compositor of $WAYLAND_DISPLAY with zwlr_output_power_manager_v1,
// every output switched together; null when there is no such compositor.
std::unique_ptr<PanelSwitch> OpenWlrOutputPower();
// org.gnome.Mutter.DisplayConfig's PowerSaveMode on the session bus; null
// when no shell owns that name.
std::unique_ptr<PanelSwitch> OpenMutterPowerSave();

} // namespace kiv
