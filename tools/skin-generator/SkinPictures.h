#pragma once

#include "Painter.h"
#include "PngFile.h"

#include <string>
#include <vector>

// Every picture of the skin with its size in design units. A picture with a
// double-resolution name is drawn a second time at twice the size; the
// others exist once and are doubled by the program when it needs to.
namespace skin {

enum class Backdrop {
    Clear, // soft edges in an alpha channel (copied pictures)
    Black, // opaque on black: drawn keyed on the top-left colour
    White, // opaque on white, keyed the same way
    None, // the drawing covers every pixel itself
};

struct SkinPicture {
    const char* standardName;
    const char* doubleName; // nullptr: one file for both classes
    int width, height; // design units
    float drawScale; // pixels per unit of the standard file
    Backdrop backdrop;
    void (*draw)(Canvas&);
};

const std::vector<SkinPicture>& SkinPictures();

// Draws one picture at the given scale onto its backdrop.
Canvas DrawPicture(const SkinPicture& picture, float scale);
PngAlpha AlphaOf(const SkinPicture& picture);

// The application icon, size x size pixels.
Canvas DrawAppIcon(int size);

} // namespace skin
