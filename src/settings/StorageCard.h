#pragma once

#include "base/Text.h"

namespace kiv {

// The storage card's folder: the "Folder" of the machine's SDMemory or
// SDMMC storage profile, else the system's music folder.
WideString FindStorageCardFolder();

} // namespace kiv
