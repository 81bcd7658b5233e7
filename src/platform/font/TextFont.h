#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Glyph pictures for the text renderer. A TextFont is one face at one cell
// height; its glyphs are rasterised once and kept for the run, so drawing a
// text again neither opens a file nor touches the rasteriser.
namespace kiv {

struct GlyphImage {
    int32_t advance = 0; // pixels from this glyph's origin to the next one's
    int32_t left = 0; // from the origin to the bitmap's first column
    int32_t top = 0; // from the baseline up to the bitmap's first row
    int32_t width = 0;
    int32_t height = 0;
    const uint8_t* coverage = nullptr; // width x height values 0..255, rows top first
};

// One glyph of a laid-out run: its picture, and where its origin sits in
// pixels from the run's left edge (x) and up from the baseline (y).
struct PlacedGlyph {
    const GlyphImage* image = nullptr;
    int32_t x = 0;
    int32_t y = 0;
};

class TextFont {
public:
    virtual ~TextFont() = default;
    // Pixels from the top of a line to its baseline, and a line's height
    // (the cell height the font was asked for).
    virtual int32_t Ascent() const = 0;
    virtual int32_t CellHeight() const = 0;
    // A code point's glyph: from the main face, else from the first face that
    // has it (DejaVu Sans, then the system's fonts in fontconfig's order,
    // the choice made once per code point), else the main face's
    // missing-glyph box. Valid for the run.
    virtual const GlyphImage& Glyph(char32_t codePoint) = 0;
    // Lays out a run of one direction (code points in reading order) as it
    // is drawn, glyphs left to right on the screen. Scripts whose letters
    // join or combine (Arabic, Hebrew points, Devanagari, Thai) and every
    // right-to-left run are shaped; anything else is each code point's own
    // glyph side by side, exactly as Glyph gives it. Appends to glyphs and
    // returns the run's width.
    virtual int32_t LayOutRun(const char32_t* text, size_t count, bool rightToLeft, std::vector<PlacedGlyph>& glyphs)
        = 0;
};

// The text face at this cell height in pixels (as a GDI font height means
// it: ascent plus descent) and weight (600 and above: the bold face). Owned
// by the font service; null when no face can be opened.
TextFont* GetTextFont(int32_t cellHeight, int32_t weight);

// How many font files the service has read so far.
int32_t FontFilesRead();

} // namespace kiv
