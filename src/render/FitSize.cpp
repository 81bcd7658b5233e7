/*
 * Fits a picture into a box by trying the full height first, then the full width.
 */
#include "render/FitSize.h"

#include "render/MulDiv.h"

namespace kiv {

Size FitSize(int32_t maxWidth, int32_t maxHeight, int32_t width, int32_t height)
{
    const int32_t w1 = MulDiv(width, maxHeight, height);
    if (w1 >= 0 && w1 <= maxWidth)
        return { w1, maxHeight };
    // 400 x 200 into 100 x 100: w1 is 200, too wide, so the result is 100 x 50.
    return { maxWidth, MulDiv(height, maxWidth, width) };
}

} // namespace kiv
