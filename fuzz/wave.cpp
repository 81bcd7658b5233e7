// The RIFF WAVE chunk walk and the conversion check.
#include "FuzzFile.h"
#include "media/WaveReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kiv;
    WaveFormatEx target;
    target.formatTag = WaveFormatPcm;
    SuggestPcmFormat(data, size, target);
    LockedFile file;
    if (!file.Open(FuzzInputFile(data, size)))
        return 0;
    WaveStream stream;
    ReadWaveStream(file, stream);
    return 0;
}
