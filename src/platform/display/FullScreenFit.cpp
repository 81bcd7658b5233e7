/*
 * Picks a size class by the area it covers once scaled to fit, and tells a phone's output by shape
 * first, then by diagonal or width.
 */
#include "platform/display/FullScreenFit.h"

#include <algorithm>

namespace kiv {

OutputSize BestSizeClass(int32_t outputWidth, int32_t outputHeight)
{
    // Largest first, so that equal cover keeps the larger.
    static const OutputSize classes[]
        = { { 480, 640 }, { 640, 480 }, { 320, 320 }, { 240, 320 }, { 320, 240 }, { 240, 240 } };
    OutputSize best = classes[0];
    double bestCover = -1;
    for (const OutputSize& size : classes) {
        double scale = std::min(double(outputWidth) / size.width, double(outputHeight) / size.height);
        double cover = scale * size.width * scale * size.height;
        // On 1080 x 1920, 480 x 640 and 240 x 320 both cover 1080 x 1440; the small margin keeps
        // rounding from replacing the earlier, larger class.
        if (cover > bestCover * 1.0001) {
            best = size;
            bestCover = cover;
        }
    }
    return best;
}

bool IsPhoneOutput(int32_t outputWidth, int32_t outputHeight, float diagonalInches)
{
    if (outputHeight <= outputWidth)
        return false;
    if (diagonalInches > 0)
        return diagonalInches < 9.0f;
    return outputWidth <= 1440;
}

} // namespace kiv
