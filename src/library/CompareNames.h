#pragma once

#include "base/Text.h"

#include <vector>

namespace kiv {

char16_t LowerCaseBeyondAscii(char16_t c);

// One 16-bit character in lower case: A-Z and the letters of Latin-1,
// Latin Extended-A, Greek and Cyrillic that have a simple lower case.
inline char16_t LowerCase(char16_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? char16_t(c + 32) : c;
    return LowerCaseBeyondAscii(c);
}

// True when a sorts before b: character by character through LowerCase,
// the first difference decides; a proper prefix sorts first. Inline, as
// sorting a scan calls it a few hundred thousand times.
inline bool CompareNames(WideView a, WideView b)
{
    // Paths of one library share long beginnings; equal characters need no
    // case.
    const size_t length = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < length; ++i) {
        if (a[i] == b[i])
            continue;
        const char16_t x = LowerCase(a[i]), y = LowerCase(b[i]);
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

// Equal but for case, as LowerCase sees it.
bool EqualNamesIgnoringCase(WideView a, WideView b);

// Stable: names that compare equal keep the file system's order. Every
// name must begin with the same sharedPrefix characters (a folder's path,
// say), which then need not be compared.
void SortNames(std::vector<WideString>& names, size_t sharedPrefix = 0);

} // namespace kiv
