#pragma once

#include "platform/Text.h"

#include <vector>

namespace kiv {

// One 16-bit character in lower case: A-Z and the letters of Latin-1,
// Latin Extended-A, Greek and Cyrillic that have a simple lower case.
char16_t LowerCase(char16_t c);

// True when a sorts before b: character by character through LowerCase,
// the first difference decides; a proper prefix sorts first.
bool CompareNames(WideView a, WideView b);

// Equal but for case, as LowerCase sees it.
bool EqualNamesIgnoringCase(WideView a, WideView b);

// Stable: names that compare equal keep the file system's order. Every
// name must begin with the same sharedPrefix characters (a folder's path,
// say), which then need not be compared.
void SortNames(std::vector<WideString>& names, size_t sharedPrefix = 0);

}  // namespace kiv
