#pragma once

#include "render/Image.h"

#include <cstdint>

// Drawing as the screens do it: every call goes to the program's Screen with
// the current drawing rotation. Skin pictures that exist in one resolution
// only are placed in layout units and doubled on the double class; pictures
// made for the display (double-class skin files, text, art, bands) are
// placed in pixels and drawn 1:1.
namespace kiv {

void DrawPixels(const Image& image, int x, int y, int w, int h, int sx, int sy, BlitOp op, int level);
inline void DrawPixels(const Image& image, int x, int y, BlitOp op, int level)
{
    DrawPixels(image, x, y, 0, 0, 0, 0, op, level);
}

void DrawUnits(const Image& image, int x, int y, int w, int h, int sx, int sy, BlitOp op, int level);
inline void DrawUnits(const Image& image, int x, int y, BlitOp op, int level)
{
    DrawUnits(image, x, y, 0, 0, 0, 0, op, level);
}

// A single-resolution picture at a pixel position (halved on the double class).
void DrawUnitsAtPixels(const Image& image, int x, int y, BlitOp op, int level);

// Fills a rectangle given in pixels with a brush's colour.
void FillPixels(FillBrush& brush, int x1, int y1, int x2, int y2, int level);

} // namespace kiv
