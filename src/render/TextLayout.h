#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace kiv {

// One laid-out line: code points [begin, end) of the text, and its width.
struct TextLine {
    size_t begin = 0;
    size_t end = 0;
    int32_t width = 0;
};

// Breaks text into lines as DrawText does: at CR, LF and CR LF unless
// singleLine, and with wordBreak also between words where a line would
// grow past maxWidth. A word wider than maxWidth keeps a line of its own
// (it is clipped, not split); the spaces at a wrap are dropped; a final
// line break does not open an empty line.
std::vector<TextLine> LayoutText(const std::vector<char32_t>& text, const std::function<int32_t(char32_t)>& advance,
    int32_t maxWidth, bool wordBreak, bool singleLine);

// Ends the laid-out text in an ellipsis where it is cut: keeps at most
// maxLines lines (0: all), and every kept line that is wider than maxWidth,
// or the last kept one when lines were dropped, loses whole characters from
// its end (and the spaces before the cut) until it fits with U+2026 after
// it. text gets the ellipses and the lines are laid out anew over it; false
// when nothing had to be cut.
bool EndWithEllipsis(std::vector<char32_t>& text, std::vector<TextLine>& lines,
    const std::function<int32_t(char32_t)>& advance, int32_t maxWidth, size_t maxLines);

// Lays text out as LayoutText does, and when that takes more than maxLines
// lines or a line wider than maxWidth, drops the fewest characters from its
// start, putting U+2026 in their place, so that it fits: the end of a path
// is what tells one folder from another. text is changed when cut.
std::vector<TextLine> LayoutKeepingEnd(std::vector<char32_t>& text, const std::function<int32_t(char32_t)>& advance,
    int32_t maxWidth, bool wordBreak, size_t maxLines);

// The UTF-16 text as code points (unpaired surrogates become U+FFFD).
std::vector<char32_t> CodePoints(const char16_t* text, size_t length);

} // namespace kiv
