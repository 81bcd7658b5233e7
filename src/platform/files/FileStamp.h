#pragma once

#include "base/Text.h"

#include <cstdint>

namespace kiv {

// What tells one version of a named file from another: its identity, size
// and modification time, links followed. Read without opening the file.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = -1;
    int64_t modifiedNs = 0;

    bool operator==(const FileStamp&) const = default;
};

// False (the stamp left as it was) when the file cannot be looked at.
bool ReadFileStamp(WideView path, FileStamp& stamp);

} // namespace kiv
