#pragma once

#include "render/Image.h"

// The elapsed and remaining times of the details overlay.
namespace kiv {

extern Image imgElapsedText;
extern Image imgRemainingText;

// Renders both for an elapsed time in seconds; the remaining time counts
// down to 0 at the end of the track.
void UpdateTimeTexts(int elapsed);

} // namespace kiv
