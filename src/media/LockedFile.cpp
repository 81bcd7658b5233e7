#include "media/LockedFile.h"

#include "media/MpegFrame.h"

#include <cstring>

namespace kiv {

LockedFile::LockedFile() = default;

LockedFile::~LockedFile() { Close(); }

bool LockedFile::Open(WideView path)
{
    LockGuard guard(lock);
    Close();
    handle = OpenFileForReading(path);
    if (handle == InvalidFileHandle)
        return false;
    size = FileSize(handle);
    if (size < 0)
        size = 0;
    position = 0;
    blockLength = 0;
    return true;
}

void LockedFile::Close()
{
    LockGuard guard(lock);
    if (handle != InvalidFileHandle) {
        CloseFile(handle);
        handle = InvalidFileHandle;
    }
    blockLength = 0;
    position = 0;
}

int64_t LockedFile::Seek(int64_t distance, SeekOrigin origin)
{
    LockGuard guard(lock);
    if (handle == InvalidFileHandle)
        return PositionFailed;
    int64_t base = origin == SeekOrigin::Begin ? 0 : position;
    if (distance > 0 && base > PositionFailed - distance)
        return PositionFailed;
    int64_t target = base + distance;
    if (target < 0)
        return PositionFailed;
    position = target;
    return position;
}

bool LockedFile::Read(void* buffer, uint32_t count, uint32_t& bytesRead)
{
    LockGuard guard(lock);
    bytesRead = 0;
    if (handle == InvalidFileHandle)
        return false;
    if (count == 0 || position >= size)
        return true;
    if (count >= directReadSize) {
        int64_t got = ReadFileAt(handle, buffer, count, position);
        if (got < 0)
            return false;
        bytesRead = uint32_t(got);
        position += got;
        return true;
    }
    const bool inBlock = position >= blockStart && position + count <= blockStart + blockLength;
    if (!inBlock) {
        if (!block)
            block.reset(new uint8_t[blockSize]);
        int64_t got = ReadFileAt(handle, block.get(), blockSize, position);
        if (got < 0) {
            blockLength = 0;
            return false;
        }
        blockStart = position;
        blockLength = uint32_t(got);
    }
    int64_t available = blockStart + blockLength - position;
    uint32_t take = available < int64_t(count) ? uint32_t(available) : count;
    std::memcpy(buffer, block.get() + (position - blockStart), take);
    bytesRead = take;
    position += take;
    return true;
}

int64_t LockedFile::Size()
{
    LockGuard guard(lock);
    return handle == InvalidFileHandle ? 0 : size;
}

int64_t LockedFile::FindFrameSync(int64_t limit)
{
    LockGuard guard(lock);
    if (handle == InvalidFileHandle)
        return PositionFailed;
    uint8_t window[512];
    uint32_t filled = 0;
    if (!Read(window, sizeof window, filled))
        return PositionFailed;
    for (;;) {
        // position - filled is the file offset of window[0].
        if (position - int64_t(filled) >= limit)
            return PositionFailed;
        uint32_t at = 0;
        while (filled >= 4 && at <= filled - 4) {
            const void* next = std::memchr(window + at, 0xFF, filled - 3 - at);
            if (!next)
                break;
            at = uint32_t(static_cast<const uint8_t*>(next) - window);
            if (LooksLikeFrameStart(window + at)) {
                int64_t found = position - int64_t(filled - at);
                position = found;
                return found;
            }
            ++at;
        }
        // Keep the last three bytes: a header may straddle the refill.
        uint32_t keep = filled < 3 ? filled : 3;
        std::memmove(window, window + filled - keep, keep);
        uint32_t added = 0;
        if (!Read(window + keep, sizeof window - keep, added) || added == 0)
            return PositionFailed;
        filled = keep + added;
    }
}

}  // namespace kiv
