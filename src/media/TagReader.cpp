#include "media/TagReader.h"

#include "media/Id3Frames.h"
#include "media/Id3v1.h"
#include "platform/files/Files.h"

#include <cstring>
#include <memory>
#include <new>

namespace kiv {
namespace {

bool ReadId3v2(FileHandle file, int64_t fileSize, TrackInfo& info, const WideString* picturePath)
{
    uint8_t header[10];
    if (ReadFileAt(file, header, 10, 0) != 10 || std::memcmp(header, "ID3", 3) != 0 || header[3] > 4)
        return false;
    const size_t size = Id3TagSize(header);
    // A size the file cannot hold would end in a short read; don't allocate for it.
    if (int64_t(size) > fileSize - 10)
        return false;
    std::unique_ptr<uint8_t[]> tag(new (std::nothrow) uint8_t[size + 10]);
    if (!tag)
        return false;
    std::memcpy(tag.get(), header, 10);
    if (ReadFileAt(file, tag.get() + 10, size, 10) != int64_t(size))
        return false;
    return ParseId3v2Tag(tag.get(), size + 10, info, picturePath);
}

bool ReadId3v1(FileHandle file, int64_t fileSize, TrackInfo& info)
{
    uint8_t block[128];
    if (fileSize < 128 || ReadFileAt(file, block, 128, fileSize - 128) != 128)
        return false;
    return ParseId3v1Tag(block, info);
}

}  // namespace

bool ReadId3Tags(WideView path, TrackInfo& info, const WideString* picturePath)
{
    FileHandle file = OpenFileForReading(path);
    if (file == InvalidFileHandle)
        return false;
    const int64_t fileSize = FileSize(file);
    bool found = fileSize >= 0 && ReadId3v2(file, fileSize, info, picturePath);
    if (!found && fileSize >= 0)
        found = ReadId3v1(file, fileSize, info);
    CloseFile(file);
    return found;
}

}  // namespace kiv
