#include "app/Entry.h"
#include "app/ShellRoutes.h"
#include "app/Wiring.h"

int main(int argc, char** argv)
{
    kiv::InstallShellRoutes();
    kiv::WireSubsystems();
    return kiv::RunKiv(argc, argv);
}
