/*
 * Breaks text into measured lines and shortens what does not fit, working on code points so that a
 * surrogate pair is not split. CodePoints makes the input, LayoutText turns it into index ranges,
 * and then either EndWithEllipsis trims the lines at their ends or LayoutKeepingEnd cuts the start
 * and lays the rest out again. Lines index the vector they were made from, so text and lines must
 * be kept together: both cutting functions rewrite the text.
 */
#include "render/TextLayout.h"

#include <cstddef>

namespace kiv {

namespace {

bool IsBreak(char32_t c)
{
    return c == U'\r' || c == U'\n';
}

} // namespace

std::vector<char32_t> CodePoints(const char16_t* text, size_t length)
{
    std::vector<char32_t> out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Each half gives ten bits: D83D DE00 becomes 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            out.push_back(0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            out.push_back(0xFFFD);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::vector<TextLine> LayoutText(const std::vector<char32_t>& text, const std::function<int32_t(char32_t)>& advance,
    int32_t maxWidth, bool wordBreak, bool singleLine)
{
    std::vector<TextLine> lines;
    auto width = [&](size_t from, size_t to) {
        int32_t w = 0;
        for (size_t i = from; i < to; ++i)
            w += advance(text[i]);
        return w;
    };
    if (singleLine) {
        // Breaks count as ordinary characters here, and empty text still gives one line; the path
        // below gives none for it.
        lines.push_back({ 0, text.size(), width(0, text.size()) });
        return lines;
    }
    size_t paragraph = 0;
    while (paragraph < text.size()) {
        size_t end = paragraph;
        while (end < text.size() && !IsBreak(text[end]))
            ++end;
        if (!wordBreak) {
            lines.push_back({ paragraph, end, width(paragraph, end) });
        } else {
            // Greedy: take words while the line still fits.
            size_t start = paragraph;
            // The body runs at least once, so an empty paragraph still yields its line.
            do {
                size_t lineEnd = start; // end of the last word that fits
                int32_t lineWidth = 0;
                size_t i = start;
                while (i < end) {
                    size_t wordStart = i;
                    while (wordStart < end && text[wordStart] == U' ')
                        ++wordStart;
                    size_t wordEnd = wordStart;
                    while (wordEnd < end && text[wordEnd] != U' ')
                        ++wordEnd;
                    // The spaces before a word count with it. At 10 a character and maxWidth 30,
                    // "ab  cd" takes ab (20), refuses 20 + 40, and starts the next line at c.
                    const int32_t w = lineWidth + width(i, wordEnd);
                    // The second test lets the first word in at any width. Without it a word that
                    // is too wide would pull the rest of the paragraph onto its line through the
                    // fallback below.
                    if (w > maxWidth && lineEnd > start)
                        break;
                    lineEnd = wordEnd;
                    lineWidth = w;
                    i = wordEnd;
                    if (wordStart == end)
                        break; // only spaces were left
                }
                if (lineEnd == start)
                    lineEnd = end; // nothing but spaces
                lines.push_back({ start, lineEnd, width(start, lineEnd) });
                start = lineEnd;
                while (start < end && text[start] == U' ')
                    ++start; // the spaces at a wrap are dropped
            } while (start < end);
        }
        // Steps onto the LF of a CR LF pair, which would otherwise count as a second break and add
        // an empty line.
        if (end < text.size() && text[end] == U'\r' && end + 1 < text.size() && text[end + 1] == U'\n')
            ++end;
        paragraph = end + 1;
        // A final break opens no line; an empty paragraph between two breaks
        // is an empty line (the loop comes round with end == paragraph).
    }
    return lines;
}

bool EndWithEllipsis(std::vector<char32_t>& text, std::vector<TextLine>& lines,
    const std::function<int32_t(char32_t)>& advance, int32_t maxWidth, size_t maxLines)
{
    constexpr char32_t kEllipsis = U'\u2026';
    const bool dropped = maxLines > 0 && lines.size() > maxLines;
    if (dropped)
        lines.resize(maxLines);
    bool cut = dropped;
    for (const TextLine& line : lines)
        cut = cut || line.width > maxWidth;
    if (!cut)
        return false;

    const int32_t ellipsisWidth = advance(kEllipsis);
    std::vector<char32_t> out;
    std::vector<TextLine> laidOut;
    for (size_t n = 0; n < lines.size(); ++n) {
        const TextLine& line = lines[n];
        const bool ends = line.width > maxWidth || (dropped && n + 1 == lines.size());
        size_t end = line.end;
        int32_t width = line.width;
        // At 10 a character and maxWidth 40, "ab cd" (50) shrinks to "ab " (30) to leave room for
        // the ellipsis, then loses the space, and the line ends up 30 wide. If the ellipsis alone
        // is too wide, it still stands on the line.
        if (ends) {
            // Whole characters only: a letter is never cut in half.
            while (end > line.begin && width + ellipsisWidth > maxWidth)
                width -= advance(text[--end]);
            while (end > line.begin && text[end - 1] == U' ')
                width -= advance(text[--end]);
        }
        // Lines are packed back to back in out, without the breaks and wrap spaces that lay
        // between them. So begin is renumbered, and only the new lines, not a fresh LayoutText,
        // tell where each one ends.
        TextLine kept { out.size(), 0, width };
        out.insert(out.end(), text.begin() + std::ptrdiff_t(line.begin), text.begin() + std::ptrdiff_t(end));
        if (ends) {
            out.push_back(kEllipsis);
            kept.width += ellipsisWidth;
        }
        kept.end = out.size();
        laidOut.push_back(kept);
    }
    // Replaced only now, because the loop reads the old text and lines.
    text = std::move(out);
    lines = std::move(laidOut);
    return true;
}

std::vector<TextLine> LayoutKeepingEnd(std::vector<char32_t>& text, const std::function<int32_t(char32_t)>& advance,
    int32_t maxWidth, bool wordBreak, size_t maxLines)
{
    auto fits = [&](const std::vector<TextLine>& lines) {
        if (maxLines > 0 && lines.size() > maxLines)
            return false;
        for (const TextLine& line : lines)
            if (line.width > maxWidth)
                return false;
        return true;
    };
    std::vector<TextLine> lines = LayoutText(text, advance, maxWidth, wordBreak, false);
    if (fits(lines) || text.empty())
        return lines;
    auto cut = [&](size_t dropped) {
        std::vector<char32_t> rest { U'\u2026' };
        rest.insert(rest.end(), text.begin() + std::ptrdiff_t(dropped), text.end());
        return rest;
    };
    // More dropped never makes it longer, so the fewest that fit are found
    // by halving; dropping all but one character is where it stops.
    size_t low = 1, high = text.size() - 1;
    // The upper end is not tested beforehand: when no cut fits, low reaches text.size() - 1 and
    // the ellipsis with the last character is used even if it is too wide. A text of one character
    // skips the loop and becomes the ellipsis alone.
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (fits(LayoutText(cut(middle), advance, maxWidth, wordBreak, false)))
            high = middle;
        else
            low = middle + 1;
    }
    text = cut(low);
    return LayoutText(text, advance, maxWidth, wordBreak, false);
}

} // namespace kiv
