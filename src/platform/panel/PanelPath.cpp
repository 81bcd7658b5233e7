/*
 * Picks one way to switch the panel from what the session offers, and names it for the log.
 */
#include "platform/panel/PanelPower.h"

namespace kiv {

PanelPath ChoosePanelPath(const PanelOffers& offers)
{
    if (offers.wlrOutputPower)
        return PanelPath::WlrOutputPower;
    if (offers.mutterPowerSave)
        return PanelPath::MutterPowerSave;
    if (offers.frameBuffer)
        return PanelPath::FrameBufferBlank;
    // Needs no offer, so there is a result even when all three flags are false.
    return PanelPath::WindowBlank;
}

const char* PanelPathName(PanelPath path)
{
    switch (path) {
    case PanelPath::WlrOutputPower:
        return "wlr output power management";
    case PanelPath::MutterPowerSave:
        return "the shell's display-config power-save mode";
    case PanelPath::FrameBufferBlank:
        return "FBIOBLANK on the frame buffer";
    case PanelPath::WindowBlank:
        return "the window blanked (the panel stays on)";
    }
    // Reached only by a value outside the enum, as each enumerator returns above.
    return "";
}

} // namespace kiv
