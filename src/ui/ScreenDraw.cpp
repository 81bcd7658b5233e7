/*
 * Passes each drawing call to the shared screen with the current rotation, choosing between plain
 * and doubled drawing by the layout's scale. Levels are narrowed to a byte, so callers must stay
 * within 0 to 255.
 */
#include "ui/ScreenDraw.h"

#include "render/DrawImage.h"
#include "render/FillRect.h"
#include "render/Layout.h"
#include "render/Screen.h"

namespace kiv {

void DrawPixels(const Image& image, int x, int y, int w, int h, int sx, int sy, BlitOp op, int level)
{
    DrawImage(image, &screen, x, y, w, h, sx, sy, op, uint8_t(level), layoutMetrics.drawRotation);
}

void DrawUnits(const Image& image, int x, int y, int w, int h, int sx, int sy, BlitOp op, int level)
{
    if (layoutMetrics.scale == 2)
        DrawImage2x(image, &screen, x, y, w, h, sx, sy, op, uint8_t(level), layoutMetrics.drawRotation);
    else
        DrawImage(image, &screen, x, y, w, h, sx, sy, op, uint8_t(level), layoutMetrics.drawRotation);
}

void DrawUnitsAtPixels(const Image& image, int x, int y, BlitOp op, int level)
{
    // Halving drops an odd pixel: x 101 becomes unit 50, drawn at pixel 100.
    if (layoutMetrics.scale == 2)
        DrawImage2x(image, &screen, x / 2, y / 2, 0, 0, 0, 0, op, uint8_t(level), layoutMetrics.drawRotation);
    else
        DrawImage(image, &screen, x, y, 0, 0, 0, 0, op, uint8_t(level), layoutMetrics.drawRotation);
}

void FillPixels(FillBrush& brush, int x1, int y1, int x2, int y2, int level)
{
    // The brush must be selected first, as the fill call itself names neither brush nor target.
    SelectBrush(&screen, &brush);
    FillRectRotated(x1, y1, x2, y2, uint8_t(level), layoutMetrics.drawRotation);
}

} // namespace kiv
