#include "app/Entry.h"
#include "render/DisplayRotationHook.h"
#include "render/Screen.h"

// The program: each Part's handlers are wired into the entry's hooks here,
// before the entry runs (setting a pointer opens nothing, so --help and
// --version still answer at once).
int main(int argc, char** argv)
{
    kiv::queryDisplayRotationHook = [] { return int32_t(kiv::QueryDisplayRotation()); };
    return kiv::RunKiv(argc, argv);
}
