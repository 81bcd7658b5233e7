#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The order in which a line of mixed left-to-right and right-to-left text
// is drawn: Hebrew and Arabic read from the right, numbers and Latin words
// inside them from the left. A compact form of the Unicode bidirectional
// algorithm for the one-line texts the player shows (titles, artists,
// folder names): strong letters, European and Arabic numbers, neutrals
// between them, marks with their letter; no explicit embedding controls.
namespace kiv {

// Code points [begin, end) of a line, to be laid out in one direction.
struct DirectionRun {
    size_t begin = 0;
    size_t end = 0;
    bool rightToLeft = false;
};

// Whether a paragraph reads from the right: its first strong letter is
// Hebrew, Arabic or of another right-to-left script.
bool ReadsRightToLeft(const char32_t* text, size_t count);

// The line's runs in the order they are drawn, left to right on the screen.
// A line without right-to-left letters in a left-to-right paragraph is one
// left-to-right run.
std::vector<DirectionRun> VisualRuns(const char32_t* text, size_t count, bool paragraphRightToLeft);

} // namespace kiv
