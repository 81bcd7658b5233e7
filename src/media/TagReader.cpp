#include "media/TagReader.h"

#include "media/Id3Frames.h"
#include "media/Id3v1.h"
#include "platform/files/Files.h"

#include <cstring>
#include <new>
#include <vector>

namespace kiv {
namespace {

constexpr size_t firstReadSize = 4 * 1024;

// The tag of a file, read in windows as the frame walk moves through it:
// frames the walk does not look at (a picture nobody asked for) are not read.
class FileTagBytes : public TagBytes {
public:
    // The first window, read from the start of the file, already holds the header.
    FileTagBytes(FileHandle file, size_t length, std::vector<uint8_t>&& first)
        : file(file)
        , length(length)
        , window(std::move(first))
    {
        if (window.size() > length)
            window.resize(length);
    }

    const uint8_t* At(size_t offset, size_t count) override
    {
        if (offset >= start && offset + count <= start + window.size())
            return window.data() + (offset - start);
        size_t want = count > windowSize ? count : windowSize;
        if (want > length - offset)
            want = length - offset;
        if (want < count)
            return nullptr;
        // A picture may be large; running out of memory is no tag, not an end.
        try {
            window.resize(want);
        } catch (const std::bad_alloc&) {
            window.clear();
            return nullptr;
        }
        if (ReadFileAt(file, window.data(), want, int64_t(offset)) != int64_t(want)) {
            window.clear();
            return nullptr;
        }
        start = offset;
        return window.data();
    }

private:
    static constexpr size_t windowSize = 8 * 1024;

    FileHandle file;
    size_t length;
    size_t start = 0;
    std::vector<uint8_t> window;
};

bool ReadId3v2(FileHandle file, int64_t fileSize, TrackInfo& info, const WideString* picturePath)
{
    // One read brings the header and, for most tags, every text frame.
    std::vector<uint8_t> first(fileSize < int64_t(firstReadSize) ? size_t(fileSize) : firstReadSize);
    if (first.size() < 10 || ReadFileAt(file, first.data(), first.size(), 0) != int64_t(first.size()))
        return false;
    const uint8_t* header = first.data();
    if (std::memcmp(header, "ID3", 3) != 0 || header[3] > 4)
        return false;
    const size_t size = Id3TagSize(header);
    // A size the file cannot hold would end in a short read; nothing is
    // allocated for it.
    if (int64_t(size) > fileSize - 10)
        return false;
    FileTagBytes tag(file, size + 10, std::move(first));
    return ParseId3v2Tag(tag, size + 10, info, picturePath);
}

bool ReadId3v1(FileHandle file, int64_t fileSize, TrackInfo& info)
{
    uint8_t block[128];
    if (fileSize < 128 || ReadFileAt(file, block, 128, fileSize - 128) != 128)
        return false;
    return ParseId3v1Tag(block, info);
}

} // namespace

bool ReadId3Tags(WideView path, TrackInfo& info, const WideString* picturePath)
{
    int64_t fileSize = -1;
    FileHandle file = OpenFileForReading(path, &fileSize);
    if (file == InvalidFileHandle)
        return false;
    bool found = fileSize >= 0 && ReadId3v2(file, fileSize, info, picturePath);
    if (!found && fileSize >= 0)
        found = ReadId3v1(file, fileSize, info);
    CloseFile(file);
    return found;
}

} // namespace kiv
