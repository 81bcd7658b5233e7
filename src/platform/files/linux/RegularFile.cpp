#include "platform/files/RegularFile.h"

#include "base/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kiv {

const char* FileKindText(unsigned mode)
{
    switch (mode & S_IFMT) {
    case S_IFREG:
        return "a regular file";
    case S_IFDIR:
        return "a folder";
    case S_IFIFO:
        return "a FIFO";
    case S_IFCHR:
        return "a character device";
    case S_IFBLK:
        return "a block device";
    case S_IFSOCK:
        return "a socket";
    case S_IFLNK:
        return "a symbolic link";
    default:
        return "not a file";
    }
}

namespace {

int Refuse(const std::string& path, unsigned mode)
{
    // A folder is an ordinary mistake of the caller's, not a planted name.
    if (!S_ISDIR(mode))
        LogMessage("files: %s is %s, not a regular file; not opened", path.c_str(), FileKindText(mode));
    errno = S_ISDIR(mode) ? EISDIR : EINVAL;
    return -1;
}

} // namespace

int OpenRegularFile(const std::string& path, int flags, int mode)
{
    if (path.empty()) {
        errno = ENOENT;
        return -1;
    }
    // Looking first keeps us from opening a device at all (some act on open);
    // the check after the open catches a name swapped in between.
    struct stat before;
    if (::stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode))
        return Refuse(path, before.st_mode);
    int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0)
        return -1;
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return Refuse(path, info.st_mode);
    }
    // Regular files never wait anyway; clearing the flag keeps later reads
    // and writes plain for whoever holds the descriptor.
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0)
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

} // namespace kiv
