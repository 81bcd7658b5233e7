#include "render/BidiRuns.h"

#include <algorithm>

namespace kiv {
namespace {

// The bidirectional classes this form tells apart.
enum class Bidi : uint8_t {
    L, // left-to-right letter
    R, // Hebrew and the other right-to-left letters
    AL, // Arabic letter: numbers after it are Arabic numbers
    EN, // European digit
    AN, // Arabic-Indic digit
    NSM, // mark: the class of the letter before it
    WS, // white space
    ON, // other neutrals: punctuation, symbols
};

bool In(char32_t c, char32_t first, char32_t last)
{
    return c >= first && c <= last;
}

bool IsMark(char32_t c)
{
    return In(c, 0x0300, 0x036F) || In(c, 0x0591, 0x05BD) || c == 0x05BF || In(c, 0x05C1, 0x05C2)
        || In(c, 0x05C4, 0x05C5) || c == 0x05C7 || In(c, 0x0610, 0x061A) || In(c, 0x064B, 0x065F) || c == 0x0670
        || In(c, 0x06D6, 0x06DC) || In(c, 0x06DF, 0x06E4) || In(c, 0x06E7, 0x06E8) || In(c, 0x06EA, 0x06ED)
        || In(c, 0x0711, 0x0711) || In(c, 0x0730, 0x074A) || In(c, 0x07A6, 0x07B0) || In(c, 0x08D3, 0x08FF)
        || In(c, 0xFB1E, 0xFB1E) || In(c, 0xFE00, 0xFE0F) || In(c, 0xFE20, 0xFE2F) || c == 0x200C || c == 0x200D;
}

Bidi ClassOf(char32_t c)
{
    if (c < 0x80) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            return Bidi::L;
        if (c >= '0' && c <= '9')
            return Bidi::EN;
        return c == ' ' || c == '\t' ? Bidi::WS : Bidi::ON;
    }
    if (IsMark(c))
        return Bidi::NSM;
    if (In(c, 0x0660, 0x0669) || In(c, 0x066B, 0x066C))
        return Bidi::AN;
    if (In(c, 0x06F0, 0x06F9) || In(c, 0xFF10, 0xFF19) || In(c, 0x2070, 0x2079) || In(c, 0x2080, 0x2089) || c == 0x00B2
        || c == 0x00B3 || c == 0x00B9)
        return Bidi::EN;
    if (In(c, 0x0590, 0x05FF) || In(c, 0x07C0, 0x085F) || In(c, 0xFB1D, 0xFB4F) || In(c, 0x10800, 0x10FFF)
        || In(c, 0x1E800, 0x1EDFF) || c == 0x200F)
        return Bidi::R;
    if (In(c, 0x0600, 0x07BF) || In(c, 0x0860, 0x08FF) || In(c, 0xFB50, 0xFDFF) || In(c, 0xFE70, 0xFEFF)
        || In(c, 0x1EE00, 0x1EEFF))
        return Bidi::AL;
    if (c == 0x00A0 || c == 0x1680 || In(c, 0x2000, 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000)
        return Bidi::WS;
    // Latin-1 and general punctuation, arrows, maths and other symbols,
    // box drawing, CJK and full-width punctuation: neutral.
    if (In(c, 0x00A1, 0x00BF) || c == 0x00D7 || c == 0x00F7 || In(c, 0x2010, 0x2027) || In(c, 0x2030, 0x205E)
        || In(c, 0x20A0, 0x20CF) || In(c, 0x2100, 0x214F) || In(c, 0x2190, 0x2BFF) || In(c, 0x3001, 0x3003)
        || In(c, 0x3008, 0x3020) || In(c, 0xFE50, 0xFE6F) || In(c, 0xFF01, 0xFF0F) || In(c, 0xFF1A, 0xFF20)
        || In(c, 0x1F000, 0x1FAFF))
        return Bidi::ON;
    return Bidi::L;
}

bool IsRightToLeft(Bidi b)
{
    return b == Bidi::R || b == Bidi::AL;
}

} // namespace

bool ReadsRightToLeft(const char32_t* text, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const Bidi b = ClassOf(text[i]);
        if (b == Bidi::L)
            return false;
        if (IsRightToLeft(b))
            return true;
    }
    return false;
}

std::vector<DirectionRun> VisualRuns(const char32_t* text, size_t count, bool paragraphRightToLeft)
{
    std::vector<DirectionRun> runs;
    if (count == 0)
        return runs;
    std::vector<Bidi> types(count);
    bool anyRightToLeft = paragraphRightToLeft;
    for (size_t i = 0; i < count; ++i) {
        types[i] = ClassOf(text[i]);
        anyRightToLeft = anyRightToLeft || IsRightToLeft(types[i]) || types[i] == Bidi::AN;
    }
    if (!anyRightToLeft) {
        runs.push_back({ 0, count, false });
        return runs;
    }
    const Bidi base = paragraphRightToLeft ? Bidi::R : Bidi::L;
    // Marks take their letter's class; numbers after an Arabic letter are
    // Arabic numbers, after a Latin one (or at the start of a left-to-right
    // paragraph) Latin text; Arabic letters count as right-to-left.
    Bidi previous = base, strong = base;
    for (Bidi& t : types) {
        if (t == Bidi::NSM)
            t = previous;
        if (t == Bidi::L || t == Bidi::R || t == Bidi::AL)
            strong = t;
        if (t == Bidi::EN && strong == Bidi::AL)
            t = Bidi::AN;
        else if (t == Bidi::EN && strong == Bidi::L)
            t = Bidi::L;
        previous = t;
        if (t == Bidi::AL)
            t = Bidi::R;
    }
    // Neutrals between two stretches of one direction take it (numbers
    // count as right-to-left here); others, and those at the end of the
    // line, take the paragraph's.
    auto direction = [](Bidi t) { return t == Bidi::L ? Bidi::L : Bidi::R; };
    for (size_t i = 0; i < count;) {
        if (types[i] != Bidi::WS && types[i] != Bidi::ON) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < count && (types[end] == Bidi::WS || types[end] == Bidi::ON))
            ++end;
        const Bidi before = i == 0 ? base : direction(types[i - 1]);
        const Bidi after = end == count ? base : direction(types[end]);
        const Bidi resolved = before == after ? before : base;
        for (size_t k = i; k < end; ++k)
            types[k] = resolved;
        i = end;
    }
    // Levels: a left-to-right paragraph is 0 with right-to-left text at 1
    // and numbers at 2; a right-to-left one is 1 with the rest at 2.
    std::vector<uint8_t> levels(count);
    for (size_t i = 0; i < count; ++i) {
        const Bidi t = types[i];
        if (!paragraphRightToLeft)
            levels[i] = t == Bidi::L ? 0 : t == Bidi::R ? 1 : 2;
        else
            levels[i] = t == Bidi::R ? 1 : 2;
    }
    // Runs of one level, in reading order, then reversed from the highest
    // level down to the lowest odd one.
    struct LevelRun {
        size_t begin, end;
        uint8_t level;
    };
    std::vector<LevelRun> levelRuns;
    for (size_t i = 0; i < count; ++i) {
        if (!levelRuns.empty() && levelRuns.back().level == levels[i])
            levelRuns.back().end = i + 1;
        else
            levelRuns.push_back({ i, i + 1, levels[i] });
    }
    const uint8_t highest = std::max_element(levelRuns.begin(), levelRuns.end(), [](auto& a, auto& b) {
        return a.level < b.level;
    })->level;
    for (uint8_t level = highest; level >= 1; --level) {
        for (size_t i = 0; i < levelRuns.size();) {
            if (levelRuns[i].level < level) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < levelRuns.size() && levelRuns[end].level >= level)
                ++end;
            std::reverse(levelRuns.begin() + long(i), levelRuns.begin() + long(end));
            i = end;
        }
    }
    for (const LevelRun& run : levelRuns)
        runs.push_back({ run.begin, run.end, (run.level & 1) != 0 });
    return runs;
}

} // namespace kiv
