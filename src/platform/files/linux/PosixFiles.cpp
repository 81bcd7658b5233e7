/*
 * Carries out the file calls on plain descriptors, with paths converted to UTF-8 first. Both
 * opening functions go through OpenRegularFile, and the descriptor they return is the caller's to
 * give to CloseFile. Reads name their own offset, while writes advance the descriptor's position,
 * so successive writes land one after another.
 */
#include "platform/files/Files.h"

#include "base/Log.h"
#include "platform/files/RegularFile.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kiv {

FileHandle OpenFileForReading(WideView path, int64_t* size)
{
    if (path.empty())
        return InvalidFileHandle;
    int fd = OpenRegularFile(Utf8(path), O_RDONLY);
    if (fd < 0)
        return InvalidFileHandle;
    // A failed size query stores -1 here and the open still succeeds.
    if (size)
        *size = FileSize(fd);
    return fd;
}

FileHandle CreateFileForWriting(WideView path)
{
    if (path.empty())
        return InvalidFileHandle;
    int fd = OpenRegularFile(Utf8(path), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    return fd < 0 ? InvalidFileHandle : fd;
}

void CloseFile(FileHandle file)
{
    if (file >= 0)
        ::close(file);
}

int64_t ReadFileAt(FileHandle file, void* buffer, size_t count, int64_t offset)
{
    if (file < 0 || offset < 0)
        return -1;
    size_t done = 0;
    while (done < count) {
        ssize_t got = ::pread(file, static_cast<char*>(buffer) + done, count - done, offset + int64_t(done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // An error after some bytes returns those bytes: 60 of 100 read gives 60, and only an
            // error before the first byte gives -1.
            return done > 0 ? int64_t(done) : -1;
        }
        if (got == 0)
            break;
        done += size_t(got);
    }
    return int64_t(done);
}

bool WriteFile(FileHandle file, const void* data, size_t count)
{
    if (file < 0)
        return false;
    size_t done = 0;
    // write may take fewer bytes than offered, so the rest is offered again; after a false result,
    // part of the data may already be written.
    while (done < count) {
        ssize_t put = ::write(file, static_cast<const char*>(data) + done, count - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += size_t(put);
    }
    return true;
}

int64_t FileSize(FileHandle file)
{
    struct stat info;
    if (file < 0 || ::fstat(file, &info) != 0)
        return -1;
    return int64_t(info.st_size);
}

bool FileOpensForReading(WideView path)
{
    if (path.empty())
        return false;
    const std::string name = Utf8(path);
    struct stat info;
    if (::stat(name.c_str(), &info) != 0)
        return false;
    if (!S_ISREG(info.st_mode)) {
        if (!S_ISDIR(info.st_mode))
            LogMessage("files: %s is %s, not a regular file; skipped", name.c_str(), FileKindText(info.st_mode));
        return false;
    }
    // access checks the process's real user and group, not the effective ones.
    return ::access(name.c_str(), R_OK) == 0;
}

bool DeleteFile(WideView path)
{
    return !path.empty() && ::unlink(Utf8(path).c_str()) == 0;
}

bool ListFolder(WideView folder, std::vector<WideString>& names)
{
    DIR* dir = ::opendir(folder.empty() ? "/" : Utf8(folder).c_str());
    if (!dir)
        return false;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // Names are added after whatever the vector already holds.
        names.push_back(Wide(name));
    }
    ::closedir(dir);
    return true;
}

} // namespace kiv
