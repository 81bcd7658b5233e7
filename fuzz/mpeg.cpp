// Frame headers, the frame search and the MPEG estimate with Xing and VBRI.
#include "FuzzFile.h"
#include "media/MpegFrame.h"
#include "media/MpegStream.h"
#include "media/XingVbri.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kiv;
    AudioFormat format;
    if (size >= 4 && DecodeFrameHeader(ReadBigEndian32(data), format)) {
        uint32_t frames;
        FindVbrFrameCount(data + 4, size - 4, format, frames);
    }
    LockedFile file;
    if (!file.Open(FuzzInputFile(data, size)))
        return 0;
    int32_t totalSamples = 0;
    EstimateMpegStream(file, format, totalSamples);
    file.Seek(0, SeekOrigin::Begin);
    file.FindFrameSync();
    return 0;
}
