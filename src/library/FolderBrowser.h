#pragma once

#include "base/Text.h"

namespace kiv {

// folderEntries becomes browseFolder followed by "/name" for each of its
// subfolders that is not hidden, those sorted.
void ListFolderEntries();

// True when the folder holds a subfolder that is not hidden. "/windows",
// in any case, is taken to have them without looking.
bool HasSubfolders(const WideString& folder);

} // namespace kiv
