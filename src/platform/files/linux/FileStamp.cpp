/*
 * Fills a stamp from one stat call, joining seconds and nanoseconds into one count: 2 s and 5 ns
 * give 2000000005.
 */
#include "platform/files/FileStamp.h"

#include <sys/stat.h>

namespace kiv {

bool ReadFileStamp(WideView path, FileStamp& stamp)
{
    struct stat info;
    if (path.empty() || ::stat(Utf8(path).c_str(), &info) != 0)
        return false;
    stamp.device = uint64_t(info.st_dev);
    stamp.inode = uint64_t(info.st_ino);
    stamp.size = int64_t(info.st_size);
    stamp.modifiedNs = int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return true;
}

} // namespace kiv
