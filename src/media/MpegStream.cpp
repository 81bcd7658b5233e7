#include "media/MpegStream.h"

#include "media/Id3Frames.h"
#include "media/MpegFrame.h"
#include "media/XingVbri.h"

#include <cstring>

namespace kiv {
namespace {

enum class HeaderRead { Valid, Invalid, Failed };

// Reads and decodes the four bytes at the current position.
HeaderRead ReadHeader(LockedFile& file, AudioFormat& format)
{
    uint8_t bytes[4];
    uint32_t got = 0;
    if (!file.Read(bytes, 4, got) || got < 4)
        return HeaderRead::Failed;
    return DecodeFrameHeader(ReadBigEndian32(bytes), format) ? HeaderRead::Valid : HeaderRead::Invalid;
}

// The end of an ID3v2 tag at the start of the file, or 0.
int64_t LeadingTagEnd(LockedFile& file)
{
    uint8_t header[10];
    uint32_t got = 0;
    if (file.Seek(0, SeekOrigin::Begin) != 0 || !file.Read(header, 10, got) || got < 10
        || std::memcmp(header, "ID3", 3) != 0)
        return 0;
    const bool footer = header[5] & 0x10;
    return 10 + int64_t(Id3TagSize(header)) + (footer ? 10 : 0);
}

int32_t Clamp32(int64_t value)
{
    return value > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(value);
}

} // namespace

bool EstimateMpegStream(LockedFile& file, AudioFormat& format, int32_t& totalSamples)
{
    format = {};
    const int64_t limit = LeadingTagEnd(file) + frameSearchSpan;
    if (file.Seek(0, SeekOrigin::Begin) == PositionFailed)
        return false;
    AudioFormat first;
    int64_t p;
    for (;;) {
        p = file.FindFrameSync(limit);
        if (p == PositionFailed)
            return false;
        HeaderRead read = ReadHeader(file, first);
        if (read == HeaderRead::Failed)
            return false;
        if (read == HeaderRead::Valid) {
            if (file.Seek(p + first.frameLength, SeekOrigin::Begin) == PositionFailed)
                return false;
            AudioFormat second;
            read = ReadHeader(file, second);
            if (read == HeaderRead::Failed)
                return false;
            if (read == HeaderRead::Valid && second.version == first.version && second.layer == first.layer
                && second.sampleRate == first.sampleRate)
                break;
        }
        if (file.Seek(p + 1, SeekOrigin::Begin) == PositionFailed)
            return false;
    }
    format = first;

    const int64_t fileSize = file.Size();
    uint8_t tag[vbrTagReach];
    uint32_t tagBytes = 0;
    uint32_t frames = 0;
    if (file.Seek(p + 4, SeekOrigin::Begin) != PositionFailed && file.Read(tag, sizeof tag, tagBytes)
        && FindVbrFrameCount(tag, tagBytes, format, frames) && frames > 0) {
        const int64_t samples = int64_t(frames) * format.samplesPerFrame;
        totalSamples = Clamp32(samples);
        format.frameLength = Clamp32(fileSize / frames);
        const uint32_t seconds = uint32_t(uint64_t(totalSamples) / uint32_t(format.sampleRate));
        // Shorter than a second: the first frame's bitrate stands.
        if (seconds > 0)
            format.bitrate = Clamp32((uint64_t(fileSize) * 8 / seconds + 500) / 1000);
    } else {
        totalSamples = Clamp32(fileSize / format.frameLength * format.samplesPerFrame);
    }
    file.Seek(0, SeekOrigin::Begin);
    return true;
}

} // namespace kiv
