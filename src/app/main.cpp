#include "app/Entry.h"
#include "app/PhoneServices.h"
#include "app/ScriptDriver.h"
#include "app/ShellRoutes.h"
#include "app/Wiring.h"

// The program: each subsystem's handlers are wired into the entry's hooks here,
// before the entry runs (setting a pointer opens nothing, so --help and
// --version still answer at once).
int main(int argc, char** argv)
{
    kiv::GetEntryHooks().startScript = kiv::StartScript;
    kiv::WirePhoneServices();
    kiv::InstallShellRoutes();
    kiv::WireSubsystems();
    return kiv::ScriptExitStatus(kiv::RunKiv(argc, argv));
}
