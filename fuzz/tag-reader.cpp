// The ID3 tag reader on whole tags in memory, the text decoders on frame
// data, and the picture search; finally the reader on a file, picture included.
#include "FuzzFile.h"
#include "media/Id3Frames.h"
#include "media/Id3Picture.h"
#include "media/Id3Text.h"
#include "media/Id3v1.h"
#include "media/TagReader.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kiv;
    TrackInfo info;
    ParseId3v2Tag(data, size, info, nullptr);
    if (size >= 128)
        ParseId3v1Tag(data + size - 128, info);

    char16_t text[TrackInfo::textCapacity];
    DecodeTextFrame(data, size, text, TrackInfo::textCapacity);
    std::vector<uint8_t> terminated(data, data + size);
    terminated.push_back(0);
    DecodeUtf8(terminated.data(), text, TrackInfo::textCapacity);
    FindPictureStart(data, size, PictureFrame::Apic);
    FindPictureStart(data, size, PictureFrame::Pic);

    static FuzzTempFile pictureFile("picture");
    static const WideString picture = Wide(pictureFile.path);
    TrackInfo fromFile;
    ReadId3Tags(FuzzInputFile(data, size), fromFile, &picture);
    return 0;
}
