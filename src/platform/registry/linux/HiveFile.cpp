#include "platform/registry/HiveFile.h"

#include "platform/storage/Storage.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kiv {

namespace {

// A settings file this large is not ours.
constexpr off_t kMaxHiveFileBytes = 4 << 20;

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
    if (stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    if (folder != "/" && folder != "." && !MakeFolders(FolderOf(folder)))
        return false;
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

} // namespace

HiveFileState ReadHiveFile(const std::string& path, std::string* text)
{
    text->clear();
    unlink((path + ".tmp").c_str());
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno == ENOENT ? HiveFileState::Missing : HiveFileState::Unreadable;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return HiveFileState::Unreadable;
    }
    char buffer[65536];
    while (true) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            close(fd);
            return HiveFileState::Unreadable;
        }
        if (n == 0)
            break;
        text->append(buffer, size_t(n));
        // Too large to be a settings file: hand back what makes it fail to
        // parse rather than holding it all.
        if (off_t(text->size()) > kMaxHiveFileBytes) {
            text->assign("\x01 too large");
            break;
        }
    }
    close(fd);
    return HiveFileState::Read;
}

bool ReplaceHiveFile(const std::string& path, const std::string& text, bool stopBeforeRename)
{
    std::string folder = FolderOf(path);
    if (!MakeFolders(folder))
        return false;
    std::string temp = path + ".tmp";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    bool written = WriteAll(fd, text) && fsync(fd) == 0;
    if (close(fd) != 0)
        written = false;
    if (!written) {
        unlink(temp.c_str());
        return false;
    }
    if (stopBeforeRename)
        return false;
    if (rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

std::string SetHiveFileAside(const std::string& path)
{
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
