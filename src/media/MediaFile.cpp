#include "media/MediaFile.h"

#include "media/MpegProbe.h"
#include "media/MpegStream.h"
#include "media/TagReader.h"
#include "media/WaveReader.h"

namespace kiv {

bool MediaFile::Open(WideView newPath)
{
    LockGuard guard(objectLock);
    Close();
    // The probe runs on the handle the routes use: one open per file, and
    // the probe's read also serves the frame search.
    if (!file.Open(newPath))
        return false;
    path = newPath;
    if (IsMpegAudioFile(file)) {
        if (EstimateMpegStream(file, format, totalSamples)) {
            kind = MediaMpeg;
            return true;
        }
        format = {};
        totalSamples = 0;
    }
    return OpenWaveStream();
}

bool MediaFile::OpenWaveStream()
{
    WaveStream stream;
    if (!ReadWaveStream(file, stream)) {
        file.Close();
        return false;
    }
    sourceFormat = std::move(stream.sourceFormat);
    targetFormat = stream.targetFormat;
    conversionStream = stream.conversion;
    dataStart = stream.dataStart;
    dataSize = stream.dataSize;
    totalSamples = stream.totalSamples;
    format = stream.format;
    kind = MediaWave;
    return true;
}

void MediaFile::Close()
{
    LockGuard guard(objectLock);
    file.Close();
    CloseConversionStream(conversionStream);
    sourceFormat.clear();
    sourceFormat.shrink_to_fit();
    targetFormat = {};
    dataStart = 0;
    dataSize = 0;
    format = {};
    totalSamples = 0;
    kind = MediaNone;
    path.clear();
}

int32_t MediaFile::GetDurationMs()
{
    if (kind == MediaNone || format.sampleRate <= 0)
        return 0;
    return int32_t(double(totalSamples) / format.sampleRate * 1000.0);
}

bool MediaFile::ReadTags(TrackInfo& info, const WideString* picturePath)
{
    if (path.empty())
        return false;
    return ReadId3Tags(path, info, picturePath);
}

} // namespace kiv
