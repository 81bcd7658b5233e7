/*
 * Matches names against search patterns and against each other by walking UTF-16 units, folding
 * both sides through one helper so that both comparisons agree on case.
 */
#include "platform/files/FilePattern.h"

#include "platform/files/Files.h"

namespace kiv {
namespace {

char16_t FoldCase(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return char16_t(c + 32);
    // The Latin-1 capitals 0xC0 to 0xDE sit 32 below their small letters; 0xD7, the multiplication
    // sign, would otherwise fold to the division sign.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return char16_t(c + 32);
    return c;
}

} // namespace

bool MatchesFilePattern(WideView name, WideView pattern)
{
    // Greedy matching with one back-track point: linear enough for names.
    size_t n = 0, p = 0;
    size_t starP = WideView::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
            ++p;
            ++n;
        } else if (starP != WideView::npos) {
            // Retries with the last star taking one more character: for "*ab" on "aab", b fails
            // against the second a, so matching restarts at that a and succeeds.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

bool EqualIgnoringCase(WideView a, WideView b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    }
    return true;
}

bool FindFirstFile(WideView folder, WideView pattern, WideString& name)
{
    std::vector<WideString> names;
    if (!ListFolder(folder, names))
        return false;
    for (WideString& candidate : names) {
        if (MatchesFilePattern(candidate, pattern)) {
            name = std::move(candidate);
            return true;
        }
    }
    return false;
}

} // namespace kiv
