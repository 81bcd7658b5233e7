#include "platform/files/Directory.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace kiv {

namespace {

DIR* Stream(void* stream) { return static_cast<DIR*>(stream); }

EntryKind KindFromMode(mode_t mode)
{
    if (S_ISDIR(mode))
        return EntryKind::Folder;
    if (S_ISREG(mode))
        return EntryKind::File;
    return EntryKind::Other;
}

}  // namespace

Directory::~Directory() { Close(); }

void Directory::Close()
{
    if (stream)
        ::closedir(Stream(stream));
    stream = nullptr;
}

bool Directory::Adopt(int fd)
{
    Close();
    if (fd < 0)
        return false;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode)) {
        ::close(fd);
        return false;
    }
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    stream = dir;
    identity = {uint64_t(info.st_dev), uint64_t(info.st_ino)};
    return true;
}

bool Directory::Open(const char* path)
{
    return Adopt(::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool Directory::OpenChild(const Directory& parent, const char* name)
{
    if (!parent.stream) {
        Close();
        return false;
    }
    return Adopt(::openat(::dirfd(Stream(parent.stream)), name, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool Directory::Next(std::string_view& name, EntryKind& kind)
{
    if (!stream)
        return false;
    for (;;) {
        const dirent* entry = ::readdir(Stream(stream));
        if (!entry)
            return false;
        const char* text = entry->d_name;
        if (text[0] == '.' && (text[1] == 0 || (text[1] == '.' && text[2] == 0)))
            continue;
        switch (entry->d_type) {
        case DT_REG:
            kind = EntryKind::File;
            break;
        case DT_DIR:
            kind = EntryKind::Folder;
            break;
        case DT_LNK:
            kind = EntryKind::Link;
            break;
        case DT_UNKNOWN:
            kind = EntryKind::Unknown;
            break;
        default:
            kind = EntryKind::Other;
            break;
        }
        name = std::string_view(text, std::strlen(text));
        return true;
    }
}

EntryKind Directory::KindOf(const char* name) const
{
    if (!stream)
        return EntryKind::Unknown;
    struct stat info;
    if (::fstatat(::dirfd(Stream(stream)), name, &info, 0) != 0)
        return EntryKind::Unknown;
    return KindFromMode(info.st_mode);
}

bool Directory::IsPseudoFileSystem() const
{
    if (!stream)
        return false;
    struct statfs info;
    if (::fstatfs(::dirfd(Stream(stream)), &info) != 0)
        return false;
    // The magic numbers of <linux/magic.h>, spelt out so that no kernel
    // header is needed.
    static constexpr unsigned long pseudo[] = {
        0x9fa0,      // proc
        0x62656572,  // sysfs
        0x1cd1,      // devpts
        0x64626720,  // debugfs
        0x74726163,  // tracefs
        0x27e0eb,    // cgroup
        0x63677270,  // cgroup2
        0x73636673,  // securityfs
        0x6165676c,  // pstore
        0xcafe4a11,  // bpf
        0x62656570,  // configfs
        0x65735543,  // fusectl
        0x19800202,  // mqueue
        0x42494e4d,  // binfmt_misc
        0xde5e81e4,  // efivarfs
        0xf97cff8c,  // selinuxfs
        0x958458f6,  // hugetlbfs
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

}  // namespace kiv
