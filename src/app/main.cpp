#include "app/Entry.h"
#include "app/ScriptDriver.h"
#include "app/Wiring.h"

// The program: the subsystems are wired to each other once, before the entry
// runs (wiring opens nothing, so --help and --version still answer at once).
int main(int argc, char** argv)
{
    kiv::WireSubsystems();
    return kiv::ScriptExitStatus(kiv::RunKiv(argc, argv));
}
