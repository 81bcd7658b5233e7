#pragma once

#include "render/Image.h"
#include "render/Screen.h"

#include <cstdint>

// The operations that produce one Image from another. Each decides the new
// size, grows the destination's planes when they are too small and sets
// hasAlpha to what it wrote. dst and src must be different Images.
namespace kiv {

// All four zero: a full copy, opacity plane included. Otherwise the crop
// (x, y, w, h), its size clamped to what the source holds from (x, y).
bool CopyImage(Image& dst, const Image& src, int w, int h, int x, int y);

// Nearest-neighbour scaling with 8-bit fixed-point steps. With keepAspect
// the result fits into width x height touching one side; without it a zero
// width or height keeps the source's.
bool ScaleImage(Image& dst, const Image& src, int width, int height, bool keepAspect);

// Maps all of src onto the strip with corners (x0, y0) top-left, (x1, y1)
// top-right, (x2, y2) bottom-left, (x3, y3) bottom-right: either the top and
// bottom edges are horizontal or the left and right edges vertical. With
// withReflection a half-height mirror, blended over the fill colour, follows
// the strip. False when the corners fit neither form.
bool WarpImage(Image& dst, const Image& src, int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3,
    uint32_t fill, bool withReflection);

// The bottom `rows` rows of src upside down (rows 0: a third of its height),
// at opacity 20 of 32.
bool ReflectImage(Image& dst, const Image& src, int rows);

// src turned by degrees about its top-left corner, in a picture just large
// enough for the turned corners; uncovered pixels are the fill.
bool RotateImage(Image& dst, const Image& src, int degrees, uint32_t fill);

// image := the back buffer, physical layout, byte for byte.
bool SnapshotScreen(Image& image, Screen* screen);

} // namespace kiv
