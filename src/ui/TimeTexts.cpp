#include "ui/TimeTexts.h"

#include "player/PlaybackState.h"
#include "render/Layout.h"
#include "render/RenderText.h"
#include "ui/FormatTime.h"

#include <cmath>

namespace kiv {

Image imgElapsedText;
Image imgRemainingText;

namespace {

// Renders a time text and keeps its right edge (the elapsed time) or its
// left edge where it stood, so a text that grows does not run into the bar.
void RenderTime(Image& image, int seconds)
{
    RenderText(image, &screen, layoutMetrics.textSize, 400, 0xFFFFFF, FormatTime(seconds), DtSingleLine, 0, 0, 0);
}

} // namespace

void UpdateTimeTexts(int elapsed)
{
    int oldWidth = imgElapsedText.width;
    RenderTime(imgElapsedText, elapsed);
    layoutMetrics.elapsedTextX += oldWidth - imgElapsedText.width;
    // Truncated towards zero: t - duration below the end, 0 at the end.
    int remaining = int(double(elapsed) - double(playback.durationSeconds) - 0.9);
    RenderTime(imgRemainingText, remaining);
}

} // namespace kiv
