#include "library/CompareNames.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kiv {

char16_t LowerCase(char16_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? char16_t(c + 32) : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return char16_t(c + 32);
    if (c >= 0x100 && c <= 0x17F) {
        // Pairs, upper case first, except where the block's pairing shifts.
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F)
            return c == 0x130 ? u'i' : c;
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

bool CompareNames(WideView a, WideView b)
{
    // Paths of one library share long beginnings; equal characters need no
    // case.
    const size_t length = std::min(a.size(), b.size());
    size_t i = 0;
    for (; i + 4 <= length; i += 4) {
        uint64_t x, y;
        std::memcpy(&x, a.data() + i, sizeof x);
        std::memcpy(&y, b.data() + i, sizeof y);
        if (x != y)
            break;
    }
    for (; i < length; ++i) {
        if (a[i] == b[i])
            continue;
        char16_t x = LowerCase(a[i]), y = LowerCase(b[i]);
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

bool EqualNamesIgnoringCase(WideView a, WideView b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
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

}  // namespace kiv
