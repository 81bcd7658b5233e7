#include "ui/Fades.h"

#include "render/Layout.h"
#include "render/Screen.h"
#include "render/ScreenWindow.h"

#include <algorithm>

namespace kiv {

namespace {

int32_t Step(bool shown, int32_t alpha, int32_t step, int32_t ceiling)
{
    if (shown)
        return std::min(alpha + step, ceiling);
    return alpha < step ? 0 : alpha - step;
}

} // namespace

int32_t StepStatusFade(bool shown, int32_t alpha)
{
    return Step(shown, alpha, 5, 32);
}
int32_t StepDetailsFade(bool shown, int32_t alpha)
{
    return Step(shown, alpha, 5, 30);
}
int32_t StepControlsFade(bool shown, int32_t alpha)
{
    return Step(shown, alpha, 8, 32);
}
int32_t StepListBarFade(bool shown, int32_t alpha)
{
    return Step(shown, alpha, 10, 32);
}

uint8_t StepBatteryPulse(uint8_t pulse)
{
    // 45 is still shown (capped at 32) before the pulse starts again.
    return uint8_t(pulse > 44 ? 3 : pulse + 1);
}

int32_t BatteryFillWidth(int percent)
{
    return (percent + 2) * 7 / 50;
}

void HidePlayer()
{
    if (screen.backBuffer)
        FadeOut(screen, layoutMetrics.hiRes ? 3 : 1);
    SuspendScreen(screen);
    ShowMainWindow(SW_MINIMIZE);
}

} // namespace kiv
