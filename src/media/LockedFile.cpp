/*
 * Serves reads at a moving position, and a search for MPEG frame headers, from one open file.
 * Small reads and the search share a block filled by FillBlock; blockStart and blockLength say
 * which file bytes it holds, so a seek only changes the position. Open, Close, Seek, Read, Size
 * and FindFrameSync hold the lock throughout, and it must be reentrant because Open calls Close.
 */
#include "media/LockedFile.h"

#include "media/MpegFrame.h"

#include <cstring>

namespace kiv {

LockedFile::LockedFile() = default;

LockedFile::~LockedFile()
{
    Close();
}

bool LockedFile::Open(WideView path)
{
    LockGuard guard(lock);
    Close();
    handle = OpenFileForReading(path, &size);
    if (handle == InvalidFileHandle)
        return false;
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
    // An empty block keeps bytes of this file from being served after another is opened.
    blockLength = 0;
    position = 0;
}

int64_t LockedFile::Seek(int64_t distance, SeekOrigin origin)
{
    LockGuard guard(lock);
    if (handle == InvalidFileHandle)
        return PositionFailed;
    int64_t base = origin == SeekOrigin::Begin ? 0 : position;
    // Compared by subtraction, since the sum itself could overflow. A target past the end is
    // accepted, and Read then returns no bytes.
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
    // Large reads go straight to the caller's buffer and leave the block as it was.
    if (count >= directReadSize) {
        int64_t got = ReadFileAt(handle, buffer, count, position);
        if (got < 0)
            return false;
        bytesRead = uint32_t(got);
        position += got;
        return true;
    }
    // The whole request must lie in the block. With bytes 0 to 8191 held, 512 bytes at 8000 would
    // end at 8512, so the block is refilled from 8000.
    const bool inBlock = position >= blockStart && position + count <= blockStart + blockLength;
    if (!inBlock && !FillBlock(position, blockSize))
        return false;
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
    // The search walks the read-ahead block itself; between blocks the last
    // three bytes are read again, so a header across the edge is found.
    int64_t at = position;
    for (;;) {
        if (at >= limit)
            return PositionFailed;
        // A search that goes on past its first block is running through a
        // tag or junk: read on in large blocks.
        if (!(at >= blockStart && at + 4 <= blockStart + int64_t(blockLength))
            && (!FillBlock(at, searchBlockSize) || blockLength < 4))
            return PositionFailed;
        const uint8_t* base = block.get() + (at - blockStart);
        const size_t available = size_t(blockStart + blockLength - at);
        const uint8_t* p = base;
        // The last place where four bytes still fit; the check above made sure there are at least
        // four.
        const uint8_t* last = base + available - 4;
        while (p <= last) {
            p = static_cast<const uint8_t*>(std::memchr(p, 0xFF, size_t(last - p) + 1));
            if (!p)
                break;
            if (LooksLikeFrameStart(p)) {
                // The position moves only on success; a failed search leaves it unchanged.
                position = at + (p - base);
                return position;
            }
            ++p;
        }
        // With 8192 bytes available, starts 0 to 8188 were tried, so the next block begins at
        // 8189.
        at += int64_t(available) - 3;
    }
}

bool LockedFile::FillBlock(int64_t at, uint32_t count)
{
    // Allocated once at the larger size, so either fill length fits.
    if (!block)
        block.reset(new uint8_t[searchBlockSize]);
    int64_t got = ReadFileAt(handle, block.get(), count, at);
    if (got < 0) {
        blockLength = 0;
        return false;
    }
    blockStart = at;
    blockLength = uint32_t(got);
    return true;
}

} // namespace kiv
