// The format probe on bytes, then the whole inspector on a file: both
// routes, the duration and the tags.
#include "FuzzFile.h"
#include "media/MediaFile.h"
#include "media/MpegProbe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kiv;
    IsMpegAudioStart(data, size);
    static MediaFile media;
    const WideString path = FuzzInputFile(data, size);
    media.Open(path);
    media.GetDurationMs();
    TrackInfo info;
    media.ReadTags(info, nullptr);
    media.Close();
    return 0;
}
