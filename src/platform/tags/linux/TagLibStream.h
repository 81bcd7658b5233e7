#pragma once

#include <taglib/tiostream.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kiv {

// A read-only stream for the tag library over an open file (read with pread,
// in windows, so its many small reads cost few system calls) or over bytes
// in memory. No read reaches past the end, so a lying size in a file cannot
// make the library allocate more than the file holds.
class TagLibStream : public TagLib::IOStream {
public:
    TagLibStream(int file, int64_t size);
    TagLibStream(const uint8_t* data, size_t size);

    TagLib::FileName name() const override;
    TagLib::ByteVector readBlock(unsigned long length) override;
    void writeBlock(const TagLib::ByteVector&) override { }
    void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override { }
    void removeBlock(unsigned long, unsigned long) override { }
    bool readOnly() const override { return true; }
    bool isOpen() const override { return file >= 0 || memory; }
    void seek(long offset, Position from) override;
    long tell() const override { return long(position); }
    long length() override { return long(size); }
    void truncate(long) override { }

private:
    static constexpr size_t windowSize = 16 * 1024;

    int file = -1;
    const uint8_t* memory = nullptr;
    int64_t size = 0;
    int64_t position = 0;
    std::vector<uint8_t> window;
    int64_t windowStart = 0;
};

} // namespace kiv
