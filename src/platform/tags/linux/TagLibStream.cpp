#include "platform/tags/linux/TagLibStream.h"

#include <algorithm>
#include <unistd.h>

namespace kiv {

namespace {

// No tag or header field the library reads is anywhere near this; a length
// field that claims more is a lie, and a short read is what it gets.
constexpr int64_t maxRead = int64_t(64) << 20;

} // namespace

TagLibStream::TagLibStream(int file, int64_t size)
    : file(file)
    , size(size < 0 ? 0 : size)
{
}

TagLibStream::TagLibStream(const uint8_t* data, size_t size)
    : memory(data ? data : reinterpret_cast<const uint8_t*>(""))
    , size(int64_t(size))
{
}

TagLib::FileName TagLibStream::name() const
{
    return "";
}

TagLib::ByteVector TagLibStream::readBlock(unsigned long length)
{
    if (position >= size || length == 0)
        return {};
    // The library passes negative lengths from broken fields through this
    // unsigned parameter: they arrive huge, and are cut like any other lie.
    const int64_t asked = uint64_t(length) > uint64_t(maxRead) ? maxRead : int64_t(length);
    const int64_t count = std::min<int64_t>(asked, size - position);
    if (memory) {
        TagLib::ByteVector bytes(reinterpret_cast<const char*>(memory + position), unsigned(count));
        position += count;
        return bytes;
    }
    const bool inWindow = position >= windowStart && position + count <= windowStart + int64_t(window.size());
    if (!inWindow && size_t(count) <= windowSize) {
        window.resize(size_t(std::min<int64_t>(int64_t(windowSize), size - position)));
        const ssize_t got = ::pread(file, window.data(), window.size(), position);
        window.resize(got > 0 ? size_t(got) : 0);
        windowStart = position;
    }
    if (position >= windowStart && position + count <= windowStart + int64_t(window.size())) {
        TagLib::ByteVector bytes(
            reinterpret_cast<const char*>(window.data() + (position - windowStart)), unsigned(count));
        position += count;
        return bytes;
    }
    // Larger than a window (a picture): read straight into the result.
    TagLib::ByteVector bytes(unsigned(count), '\0');
    const ssize_t got = ::pread(file, bytes.data(), size_t(count), position);
    if (got <= 0)
        return {};
    bytes.resize(unsigned(got));
    position += got;
    return bytes;
}

void TagLibStream::seek(long offset, Position from)
{
    int64_t base = from == Beginning ? 0 : from == Current ? position : size;
    int64_t to = base + offset;
    position = to < 0 ? 0 : to;
}

} // namespace kiv
