#include "platform/files/Directory.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

namespace kiv {

namespace {

// Holds the entries of a folder of a few hundred files in one read.
constexpr size_t BufferSize = 32 * 1024;

EntryKind KindFromMode(mode_t mode)
{
    if (S_ISDIR(mode))
        return EntryKind::Folder;
    if (S_ISREG(mode))
        return EntryKind::File;
    return EntryKind::Other;
}

EntryKind KindFromType(unsigned char type)
{
    switch (type) {
    case DT_REG:
        return EntryKind::File;
    case DT_DIR:
        return EntryKind::Folder;
    case DT_LNK:
        return EntryKind::Link;
    case DT_UNKNOWN:
        return EntryKind::Unknown;
    default:
        return EntryKind::Other;
    }
}

// A walk opens and closes thousands of folders, never more than its depth
// at once: their buffers go round instead of through the allocator.
thread_local std::vector<std::unique_ptr<char[]>> spareBuffers;
constexpr size_t MaxSpareBuffers = 32;

} // namespace

Directory::~Directory()
{
    Close();
}

void Directory::Close()
{
    if (fd >= 0)
        ::close(fd);
    if (buffer && spareBuffers.size() < MaxSpareBuffers)
        spareBuffers.push_back(std::move(buffer));
    buffer.reset();
    fd = -1;
    filled = next = 0;
    ended = false;
}

bool Directory::Adopt(int opened)
{
    Close();
    if (opened < 0)
        return false;
    struct stat info;
    if (::fstat(opened, &info) != 0 || !S_ISDIR(info.st_mode)) {
        ::close(opened);
        return false;
    }
    fd = opened;
    identity = { uint64_t(info.st_dev), uint64_t(info.st_ino) };
    if (!spareBuffers.empty()) {
        buffer = std::move(spareBuffers.back());
        spareBuffers.pop_back();
    } else {
        buffer.reset(new char[BufferSize]);
    }
    return true;
}

bool Directory::Open(const char* path)
{
    return Adopt(::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool Directory::OpenChild(const Directory& parent, const char* name)
{
    if (parent.fd < 0) {
        Close();
        return false;
    }
    return Adopt(::openat(parent.fd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool Directory::Next(std::string_view& name, EntryKind& kind)
{
    if (fd < 0)
        return false;
    for (;;) {
        if (next >= filled) {
            if (ended)
                return false;
            ssize_t got;
            do
                got = ::getdents64(fd, buffer.get(), BufferSize);
            while (got < 0 && errno == EINTR);
            if (got <= 0) {
                // The end, or a folder that cannot be read further: either
                // way nothing more comes from it.
                ended = true;
                return false;
            }
            filled = size_t(got);
            next = 0;
        }
        const auto* entry = reinterpret_cast<const dirent64*>(buffer.get() + next);
        next += entry->d_reclen;
        const char* text = entry->d_name;
        if (text[0] == '.' && (text[1] == 0 || (text[1] == '.' && text[2] == 0)))
            continue;
        kind = KindFromType(entry->d_type);
        name = std::string_view(text, std::strlen(text));
        return true;
    }
}

EntryKind Directory::KindOf(const char* name) const
{
    if (fd < 0)
        return EntryKind::Unknown;
    struct stat info;
    if (::fstatat(fd, name, &info, 0) != 0)
        return EntryKind::Unknown;
    return KindFromMode(info.st_mode);
}

bool Directory::IsPseudoFileSystem() const
{
    if (fd < 0)
        return false;
    struct statfs info;
    if (::fstatfs(fd, &info) != 0)
        return false;
    // The magic numbers of <linux/magic.h>, spelt out so that no kernel
    // header is needed.
    static constexpr unsigned long pseudo[] = {
        0x9fa0, // proc
        0x62656572, // sysfs
        0x1cd1, // devpts
        0x64626720, // debugfs
        0x74726163, // tracefs
        0x27e0eb, // cgroup
        0x63677270, // cgroup2
        0x73636673, // securityfs
        0x6165676c, // pstore
        0xcafe4a11, // bpf
        0x62656570, // configfs
        0x65735543, // fusectl
        0x19800202, // mqueue
        0x42494e4d, // binfmt_misc
        0xde5e81e4, // efivarfs
        0xf97cff8c, // selinuxfs
        0x958458f6, // hugetlbfs
    };
    for (unsigned long magic : pseudo) {
        if ((unsigned long)(info.f_type) == magic)
            return true;
    }
    return false;
}

bool IsExistingFile(WideView path)
{
    if (path.empty())
        return false;
    struct stat info;
    return ::stat(Utf8(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

} // namespace kiv
