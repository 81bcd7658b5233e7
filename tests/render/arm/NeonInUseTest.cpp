#include "render/BlitKernels.h"

#include <gtest/gtest.h>

using namespace kiv;

// Built only for ARM targets: the other tests hold every table this CPU runs
// against the formulas, which proves nothing about NEON if its table was
// silently left out of the build or refused by the CPU check.
TEST(ArmKernels, TheNeonTableIsBuiltAndChosen)
{
    const BlitKernels* neon = NeonBlitKernels();
    ASSERT_NE(neon, nullptr);
    EXPECT_STREQ(GetBlitKernels().name, "neon");
}
