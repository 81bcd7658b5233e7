#include "app/Entry.h"
#include "app/ScriptDriver.h"
#include "app/ShellRoutes.h"
#include "app/Wiring.h"
#include "platform/display/Display.h"
#include "platform/power/DisplayPowerSwitch.h"
#include "render/Screen.h"

namespace {

// The power service switches the display through the Screen's back end:
// fbdev blanks, the SDL window shows black and stops drawing.
void WireDisplayPower()
{
    kiv::DisplayPowerSwitch power;
    power.supported = [] { return kiv::screen.display != nullptr; };
    power.switchPower = [](bool on) {
        if (kiv::screen.display)
            kiv::screen.display->SetBlank(!on);
    };
    kiv::SetDisplayPowerSwitch(power);
}

} // namespace

// The program: each subsystem's handlers are wired into the entry's hooks here,
// before the entry runs (setting a pointer opens nothing, so --help and
// --version still answer at once).
int main(int argc, char** argv)
{
    kiv::GetEntryHooks().startScript = kiv::StartScript;
    WireDisplayPower();
    kiv::InstallShellRoutes();
    kiv::WireSubsystems();
    return kiv::ScriptExitStatus(kiv::RunKiv(argc, argv));
}
