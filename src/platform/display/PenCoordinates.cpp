/*
 * Converts display pixels to pen units in integers, dropping fractions: 479 becomes 239 on a 480 x
 * 640 display, and 319 also becomes 239 on the square one.
 */
#include "platform/display/PenCoordinates.h"

#include <algorithm>

namespace kiv {

PenPoint PhysicalToPen(int32_t x, int32_t y, int32_t displayWidth, int32_t displayHeight)
{
    int32_t shortSide = std::min(displayWidth, displayHeight);
    if (shortSide == 480)
        return { x / 2, y / 2 };
    if (displayWidth == 320 && displayHeight == 320)
        return { x * 3 / 4, y * 3 / 4 };
    return { x, y };
}

} // namespace kiv
