#include "ui/Fades.h"

#include <gtest/gtest.h>

#include <vector>

namespace kiv {
namespace {

using StepFn = int32_t (*)(bool, int32_t);

std::vector<int32_t> RunFade(StepFn step, bool shown, int32_t from, int frames)
{
    std::vector<int32_t> levels { from };
    for (int i = 0; i < frames; ++i)
        levels.push_back(step(shown, levels.back()));
    return levels;
}

TEST(Fades, LevelSequences)
{
    struct Case {
        const char* name;
        StepFn step;
        bool shown;
        int32_t from;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        { "status in", StepStatusFade, true, 0, { 0, 5, 10, 15, 20, 25, 30, 32, 32 } },
        { "status out", StepStatusFade, false, 32, { 32, 27, 22, 17, 12, 7, 2, 0, 0 } },
        { "details in", StepDetailsFade, true, 0, { 0, 5, 10, 15, 20, 25, 30, 30 } },
        { "details out", StepDetailsFade, false, 30, { 30, 25, 20, 15, 10, 5, 0, 0 } },
        { "controls in", StepControlsFade, true, 0, { 0, 8, 16, 24, 32, 32 } },
        { "controls out", StepControlsFade, false, 32, { 32, 24, 16, 8, 0, 0 } },
        { "list bar in", StepListBarFade, true, 0, { 0, 10, 20, 30, 32, 32 } },
        { "list bar out", StepListBarFade, false, 32, { 32, 22, 12, 2, 0 } },
        // A panel switched off half-way fades back from where it stood.
        { "controls half way back", StepControlsFade, true, 12, { 12, 20, 28, 32 } },
        { "details from 27", StepDetailsFade, true, 27, { 27, 30 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunFade(c.step, c.shown, c.from, int(c.expected.size()) - 1), c.expected) << c.name;
}

TEST(Fades, BatteryFill)
{
    EXPECT_EQ(BatteryFillWidth(100), 14);
    EXPECT_EQ(BatteryFillWidth(50), 7);
    EXPECT_EQ(BatteryFillWidth(5), 0);
    EXPECT_EQ(BatteryFillWidth(0), 0);
}

TEST(Fades, BatteryPulseHasAPeriodOf43Frames)
{
    uint8_t pulse = 3;
    std::vector<int> seen;
    for (int frame = 0; frame < 86; ++frame) {
        seen.push_back(pulse);
        pulse = StepBatteryPulse(pulse);
    }
    for (int frame = 0; frame < 43; ++frame)
        EXPECT_EQ(seen[frame], seen[frame + 43]);
    EXPECT_EQ(seen.front(), 3);
    EXPECT_EQ(seen[42], 45);
    // Shown capped at 32: 29 frames of rising fill, then 14 full.
    int full = 0;
    for (int frame = 0; frame < 43; ++frame)
        full += seen[frame] >= 32;
    EXPECT_EQ(full, 14);
    // From the charger's start value 32 the pulse also joins the cycle.
    EXPECT_EQ(StepBatteryPulse(45), 3);
    EXPECT_EQ(StepBatteryPulse(44), 45);
    EXPECT_EQ(StepBatteryPulse(32), 33);
}

} // namespace
} // namespace kiv
