/*
 * Supplies the case folding and the sort behind the library's name order. The equality test and
 * SortNames both go through LowerCase, so they agree on which letters are the same.
 */
#include "library/CompareNames.h"

#include <algorithm>

namespace kiv {

char16_t LowerCaseBeyondAscii(char16_t c)
{
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return char16_t(c + 32);
    if (c >= 0x100 && c <= 0x17F) {
        // Pairs, upper case first, except where the block's pairing shifts.
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F)
            return c == 0x130 ? u'i' : c;
        // In these two stretches the odd codes are upper case, so 0x139 becomes 0x13A; in the rest
        // of the block the even ones are, so 0x100 becomes 0x101.
        bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (c == 0x178)
            return 0xFF;
        if (oddUpper)
            return (c & 1) ? char16_t(c + 1) : c;
        return (c & 1) ? c : char16_t(c + 1);
    }
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return char16_t(c + 32);
    if (c >= 0x410 && c <= 0x42F)
        return char16_t(c + 32);
    if (c >= 0x400 && c <= 0x40F)
        return char16_t(c + 80);
    return c;
}

bool EqualNamesIgnoringCase(WideView a, WideView b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Identical characters skip the folding.
        if (a[i] != b[i] && LowerCase(a[i]) != LowerCase(b[i]))
            return false;
    }
    return true;
}

void SortNames(std::vector<WideString>& names, size_t sharedPrefix)
{
    std::stable_sort(names.begin(), names.end(), [sharedPrefix](const WideString& a, const WideString& b) {
        return CompareNames(WideView(a).substr(sharedPrefix), WideView(b).substr(sharedPrefix));
    });
}

} // namespace kiv
