// The files handed to the tag library: the whole inspector on a file, with
// the embedded picture written out, and inputs without a signature handed
// from memory to the reader their first byte picks (so that every reader
// sees every mutation), the picture it extracts read as the art code reads it.
#include "FuzzFile.h"
#include "media/MediaFile.h"
#include "platform/picture/PictureCodec.h"
#include "platform/tags/TagFile.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kiv;
    if (size == 0)
        return 0;
    // Inputs with a signature reach their reader through the inspector
    // below; the rest are handed to the reader the first byte picks. One
    // library parse per input where it can be: some broken ASF headers
    // cost the library a second each under the sanitizers.
    TagFileFormat format = SniffTagFile(data, size);
    if (format == TagFileFormat::None) {
        format = TagFileFormat(1 + data[0] % uint8_t(TagFileFormat::Aiff));
        TagFileInfo info;
        std::vector<uint8_t> picture;
        if (ReadTagFileMemory(data, size, format, info, &picture) && !picture.empty()) {
            PictureHeader header;
            std::string error;
            ReadJpegHeader(picture.data(), picture.size(), header, &error);
            ReadPngHeader(picture.data(), picture.size(), header, &error);
        }
        TagFileFormatName(format);
    }

    static MediaFile media;
    static FuzzTempFile pictureFile("tag-picture");
    static const WideString picturePath = Wide(pictureFile.path);
    media.Open(FuzzInputFile(data, size));
    media.GetDurationMs();
    TrackInfo tags;
    media.ReadTags(tags, &picturePath);
    media.Close();
    return 0;
}
