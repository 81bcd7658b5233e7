#include "app/Entry.h"
#include "app/ShellRoutes.h"

int main(int argc, char** argv)
{
    kiv::InstallShellRoutes();
    return kiv::RunKiv(argc, argv);
}
