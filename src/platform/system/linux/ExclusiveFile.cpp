/*
 * Implements the locked file around one descriptor, where -1 means closed and turns Write, Flush
 * and Close into no-ops.
 */
#include "platform/system/ExclusiveFile.h"

#include "platform/files/RegularFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kiv {

bool ExclusiveFile::OpenTruncated(const WideString& path)
{
    Close();
    int file = OpenRegularFile(Utf8(path), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (file < 0)
        return false;
    // The order matters: emptying before the lock is held would wipe another process's file. With
    // O_APPEND, writing then starts at offset 0.
    if (flock(file, LOCK_EX | LOCK_NB) != 0 || ftruncate(file, 0) != 0) {
        close(file);
        return false;
    }
    fd = file;
    return true;
}

void ExclusiveFile::Write(const void* data, size_t size)
{
    if (fd >= 0) [[maybe_unused]]
        ssize_t written = write(fd, data, size);
}

void ExclusiveFile::Flush()
{
    if (fd >= 0)
        fdatasync(fd);
}

void ExclusiveFile::Close()
{
    if (fd >= 0) {
        close(fd); // drops the lock too
        fd = -1;
    }
}

} // namespace kiv
