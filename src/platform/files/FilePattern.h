#pragma once

#include "base/Text.h"

// Name matching as a file search does it: "*" stands for any run of
// characters, "?" for one, and letters match in either case.
namespace kiv {

bool MatchesFilePattern(WideView name, WideView pattern);

// Names compared as the file system compares them: letters in either case.
bool EqualIgnoringCase(WideView a, WideView b);

// The first name in the folder, in file-system order, that matches the
// pattern; false when none does or the folder cannot be read.
bool FindFirstFile(WideView folder, WideView pattern, WideString& name);

} // namespace kiv
