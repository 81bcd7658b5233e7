#pragma once

#include "base/Text.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

// Reading folders for the library scan: one pass over a folder's entries in
// the order the file system keeps them, with the entry type the file system
// already knows, so that a scan of a large card costs one directory read per
// folder and no look-up per file. Names are the file system's bytes (UTF-8);
// the library converts the few it keeps.
namespace kiv {

enum class EntryKind : uint8_t {
    Unknown, // the file system did not say; ask KindOf
    File,
    Folder,
    Link, // a symbolic link; KindOf says what it names
    Other, // devices, pipes, sockets
};

// Tells one folder from every other on the machine, however it was reached
// (through links, bind mounts or a second name).
struct FolderIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FolderIdentity&) const = default;
};

class Directory {
public:
    Directory() = default;
    ~Directory();
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;

    // Opens a folder by its full UTF-8 path, following links. False when it
    // is no folder or cannot be read.
    bool Open(const char* path);
    // Opens the entry `name` of an open folder as a folder, following a link.
    bool OpenChild(const Directory& parent, const char* name);
    void Close();
    bool IsOpen() const { return fd >= 0; }

    // The next entry, without "." and ".."; false at the end or when the
    // folder cannot be read further. The name (NUL-terminated) stays valid
    // until the next call.
    bool Next(std::string_view& name, EntryKind& kind);

    // What the entry names once links are followed: File, Folder or Other;
    // Unknown when it cannot be looked at (a broken link, no permission).
    EntryKind KindOf(const char* name) const;

    // Known from the moment the folder is open.
    FolderIdentity Identity() const { return identity; }

    // True on the kernel's and the devices' own file systems (proc, sysfs,
    // devpts, debugfs, cgroups, ...): they hold no music, are large, and some
    // never end when walked.
    bool IsPseudoFileSystem() const;

private:
    bool Adopt(int fd);

    int fd = -1;
    // Entries are read straight from the kernel in batches: the C library's
    // DIR would cost two more system calls per folder.
    std::unique_ptr<char[]> buffer;
    size_t filled = 0;
    size_t next = 0;
    bool ended = false;
    FolderIdentity identity;
};

// True when the path names something that is not a folder (links followed).
bool IsExistingFile(WideView path);

} // namespace kiv
