/*
 * Reads a settings file whole, replaces it in one step, or moves an unusable one aside. New text
 * goes to a ".tmp" file beside the target, is synced and then renamed over it, so a reader finds
 * either the old text or the new. The caller must not read and replace the same path at once,
 * since both touch that temporary file.
 */
#include "platform/registry/HiveFile.h"

#include "platform/files/RegularFile.h"
#include "platform/storage/Storage.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kiv {

namespace {

std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool MakeFolders(const std::string& folder)
{
    struct stat st;
    if (stat(folder.c_str(), &st) == 0) {
        errno = S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
        return S_ISDIR(st.st_mode);
    }
    // Creates the parents first, going up until a folder exists; "/" and "." end the climb.
    if (folder != "/" && folder != "." && !MakeFolders(FolderOf(folder)))
        return false;
    // EEXIST is accepted because someone else may have made the folder since the stat.
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that returns 0 sets no errno, so one is supplied for the caller to report.
        if (n == 0)
            errno = ENOSPC;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

} // namespace

HiveFileState ReadHiveFile(const std::string& path, std::string* text, int* error)
{
    int ignored = 0;
    if (!error)
        error = &ignored;
    *error = 0;
    text->clear();
    // Clears away what an interrupted replace left behind; the real file is not affected.
    unlink((path + ".tmp").c_str());
    int fd = OpenRegularFile(path, O_RDONLY | O_NOFOLLOW);
    if (fd < 0) {
        *error = errno;
        return errno == ENOENT ? HiveFileState::Missing : HiveFileState::Unreadable;
    }
    char buffer[65536];
    while (true) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = errno;
            close(fd);
            return HiveFileState::Unreadable;
        }
        if (n == 0)
            break;
        text->append(buffer, size_t(n));
        if ((long long)(text->size()) > MaxHiveFileBytes) {
            text->clear();
            close(fd);
            return HiveFileState::TooLarge;
        }
    }
    close(fd);
    return HiveFileState::Read;
}

int ReplaceHiveFile(const std::string& path, const std::string& text, bool stopBeforeRename)
{
    std::string folder = FolderOf(path);
    if (!MakeFolders(folder))
        return errno ? errno : ENOTDIR;
    std::string temp = path + ".tmp";
    int fd = OpenRegularFile(temp, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return errno;
    int error = 0;
    // Synced before the rename, or a crash could leave the final name on a file whose data never
    // reached the disk.
    if (!WriteAll(fd, text) || fsync(fd) != 0)
        error = errno ? errno : EIO;
    if (close(fd) != 0 && !error)
        error = errno;
    if (error) {
        unlink(temp.c_str());
        return error;
    }
    if (stopBeforeRename)
        return ECANCELED;
    if (rename(temp.c_str(), path.c_str()) != 0) {
        error = errno;
        unlink(temp.c_str());
        return error;
    }
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Syncing the folder makes the rename itself last. A failure here is ignored, as the new file
    // is already in place.
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return 0;
}

std::string SetHiveFileAside(const std::string& path)
{
    // Tries "user.reg.bad", then "user.reg.bad.1" up to ".99", moving on only when the name is
    // taken; an empty result means that the file was not moved.
    for (int i = 0; i < 100; ++i) {
        std::string target = path + ".bad";
        if (i > 0)
            target += "." + std::to_string(i);
        if (MoveFile(Wide(path), Wide(target)))
            return target;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

} // namespace kiv
