#pragma once

#include "base/Text.h"

namespace kiv {

// The library's folders at start-up, from "LastFolder" (settings) or, when
// that is unset or no usable absolute folder, the storage card folder:
// scanRoot is that folder, browseFolder and savedBrowseFolder its parent.
void DeriveStartFolders(const WideString& storageCardFolder);

// The start-up scan: scanRoot is scanned and, when it holds tracks, listed.
void ScanAtStartUp();

} // namespace kiv
