/*
 * Draws the bar from back to front: the black band, glyph 0, the operator text with its signal
 * bars, the clock, the battery fill, then the icons. Each blend level is capped by statusAlpha, so
 * the parts fade together. A call that draws also steps the fade and the pulse, which makes their
 * speed depend on how often it is called.
 */
#include "ui/StatusBar.h"

#include "device/StatusValues.h"
#include "render/Layout.h"
#include "render/Skin.h"
#include "ui/Fades.h"
#include "ui/ScreenDraw.h"
#include "ui/UiState.h"

#include <algorithm>

namespace kiv {

namespace {

// Operator names stand at x 21, after room for five bars; more would run
// into the name.
constexpr int kMaxSignalBars = 5;

void DrawGlyph(int k, int x, int level)
{
    const StatusGlyph& glyph = kStatusGlyphs[k];
    DrawUnits(imgStatusIcons, x, 0, glyph.width, 0, glyph.sourceX, 0, BlitKeyed, level);
}

} // namespace

void DrawStatusBar()
{
    UiState& ui = uiState;
    int a = ui.statusAlpha;
    // A hidden bar is still drawn until its alpha has come down to 0.
    if (!ui.statusBarShown && a == 0)
        return;
    const int s = layoutMetrics.scale;

    FillPixels(brushBlack, 0, 0, layoutMetrics.screenWidth, 16 * s, std::min(a, 15));
    DrawGlyph(0, layoutMetrics.statusIconX, std::min(a, 28));

    bool operatorShown = statusValues.networkTextX == 21;
    DrawPixels(statusValues.imgOperatorText, s * statusValues.networkTextX, s, BlitKeyed, a);
    if (operatorShown) {
        int bars = std::min<int>(statusValues.signalBars, kMaxSignalBars);
        for (int i = 0; i < bars; ++i) {
            // Bars share a foot and grow by a step: at scale 2 bar 0 fills y 20 to 26 and bar 4
            // fills y 4 to 26.
            if (s == 2)
                FillPixels(brushLightGrey, 8 * i, 20 - 4 * i, 8 * i + 5, 26, std::min(a, 28));
            else
                FillPixels(brushLightGrey, 4 * i, 10 - 2 * i, 4 * i + 3, 13, std::min(a, 28));
        }
    }

    int clockX = s == 2 ? (layoutMetrics.screenWidth - statusValues.imgClockText.width) / 2
                        : layoutMetrics.clockCenterX - statusValues.imgClockText.width / 2;
    DrawPixels(statusValues.imgClockText, clockX, s, BlitKeyed, a);

    int percent = statusValues.batteryPercent.load(std::memory_order_relaxed);
    // A percent above 100 draws no fill.
    if (percent <= 100) {
        FillBrush battery = brushBlack;
        battery.colour = statusValues.batteryFillColour.load(std::memory_order_relaxed);
        int level = std::min({ int(statusValues.batteryPulse.load(std::memory_order_relaxed)), 32, a });
        FillPixels(battery, s * layoutMetrics.batteryX, 5 * s, s * (layoutMetrics.batteryX + BatteryFillWidth(percent)),
            11 * s, level);
    }

    int cursor = layoutMetrics.batteryX;
    for (uint8_t k : statusValues.statusIcons) {
        // Skipped entries take no room. A glyph 10 wide next to a battery at x 200 lands at 188,
        // and the next one goes left of that.
        if (k == 0 || k >= kStatusGlyphCount)
            continue;
        cursor -= kStatusGlyphs[k].width + 2;
        DrawGlyph(k, cursor, std::min(a, 28));
    }

    ui.statusAlpha = StepStatusFade(ui.statusBarShown, a);
    if (statusValues.chargerState.load(std::memory_order_relaxed) == 1)
        statusValues.batteryPulse.store(
            StepBatteryPulse(statusValues.batteryPulse.load(std::memory_order_relaxed)), std::memory_order_relaxed);
}

} // namespace kiv
