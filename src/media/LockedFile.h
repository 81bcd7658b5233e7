#pragma once

#include "base/Text.h"
#include "platform/files/Files.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace kiv {

// The 64-bit result of a seek or search that failed.
constexpr int64_t PositionFailed = 0x7FFFFFFFFFFFFFFF;

enum class SeekOrigin { Begin, Current };

// Counts how often the current chain of operations has entered a lock, so
// that nested operations (the frame search seeks and reads) may enter again.
class ReentrantLock {
public:
    void Enter()
    {
        mutex.lock();
        ++entriesHeld;
    }
    void Leave()
    {
        if (entriesHeld > 0) {
            --entriesHeld;
            mutex.unlock();
        }
    }
    int32_t EntriesHeld() const { return entriesHeld; }

private:
    std::recursive_mutex mutex;
    int32_t entriesHeld = 0;
};

class LockGuard {
public:
    explicit LockGuard(ReentrantLock& lock)
        : lock(lock)
    {
        lock.Enter();
    }
    ~LockGuard() { lock.Leave(); }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;

private:
    ReentrantLock& lock;
};

// A read-only file with its own lock and a position. Small reads are served
// from one read-ahead block, so the frame search's 512-byte window and the
// byte-wise chunk search cost one system call per block, not per read.
class LockedFile {
public:
    LockedFile();
    ~LockedFile();
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    bool Open(WideView path);
    void Close();
    bool IsOpen() const { return handle != InvalidFileHandle; }
    // For readers that read at offsets of their own (pread); they leave the
    // position and the read-ahead block alone.
    FileHandle Handle() const { return handle; }

    // The new position, or PositionFailed when closed or before the start.
    int64_t Seek(int64_t distance, SeekOrigin origin);
    // False at once when closed; at the end of the file true with 0 bytes.
    bool Read(void* buffer, uint32_t count, uint32_t& bytesRead);
    int64_t Size();

    // From the current position, the next place where the first three bytes
    // look like a frame header; the file is positioned there. Gives up with
    // PositionFailed at the end of the file or once the search has reached
    // limit.
    int64_t FindFrameSync(int64_t limit = PositionFailed);

private:
    bool FillBlock(int64_t at, uint32_t count);

    static constexpr uint32_t blockSize = 8 * 1024;
    static constexpr uint32_t searchBlockSize = 64 * 1024;
    static constexpr uint32_t directReadSize = blockSize;

    FileHandle handle = InvalidFileHandle;
    ReentrantLock lock;
    int64_t position = 0;
    int64_t size = 0;
    std::unique_ptr<uint8_t[]> block;
    int64_t blockStart = 0;
    uint32_t blockLength = 0;
};

} // namespace kiv
