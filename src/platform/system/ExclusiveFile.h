#pragma once

#include "base/Text.h"

#include <cstddef>

namespace kiv {

// A file this process alone writes: opened without truncating, locked with
// an exclusive non-blocking lock, and only then emptied. A second process
// that finds the lock taken gets no file, so it can neither truncate nor
// write into the first one's. Writes are single calls, safe from any thread.
class ExclusiveFile {
public:
    ExclusiveFile() = default;
    ~ExclusiveFile() { Close(); }
    ExclusiveFile(const ExclusiveFile&) = delete;
    ExclusiveFile& operator=(const ExclusiveFile&) = delete;

    // False when the file cannot be made or another process holds it.
    bool OpenTruncated(const WideString& path);
    bool IsOpen() const { return fd >= 0; }
    // One write of all the bytes; errors are ignored.
    void Write(const void* data, size_t size);
    void Flush();
    void Close();

private:
    int fd = -1;
};

} // namespace kiv
