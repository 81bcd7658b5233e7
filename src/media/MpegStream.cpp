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

// 128 when the file ends in an ID3v1 block: those bytes are no audio.
int64_t TrailingTagSize(LockedFile& file, int64_t fileSize, int64_t audioStart)
{
    if (fileSize - audioStart < 128 || file.Seek(fileSize - 128, SeekOrigin::Begin) == PositionFailed)
        return 0;
    uint8_t mark[3];
    uint32_t got = 0;
    return file.Read(mark, 3, got) && got == 3 && std::memcmp(mark, "TAG", 3) == 0 ? 128 : 0;
}

int32_t Clamp32(int64_t value)
{
    return value > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(value);
}

} // namespace

bool EstimateMpegStream(LockedFile& file, AudioFormat& format, int32_t& totalSamples)
{
    format = {};
    // The search starts after a leading tag: a picture in it may well hold
    // a sync pattern, and its bytes are no audio. A tag that claims to run
    // past the end of the file is searched through as before.
    const int64_t fileSize = file.Size();
    int64_t tagEnd = LeadingTagEnd(file);
    if (tagEnd >= fileSize)
        tagEnd = 0;
    const int64_t limit = tagEnd + frameSearchSpan;
    if (file.Seek(tagEnd, SeekOrigin::Begin) == PositionFailed)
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

    // The length counts the audio bytes: from the first frame to the end,
    // less a closing ID3v1 block (and, below, an Info frame).
    int64_t audioBytes = fileSize - p - TrailingTagSize(file, fileSize, p);
    uint8_t tag[vbrTagReach];
    uint32_t tagBytes = 0;
    uint32_t frames = 0;
    const bool tagRead = file.Seek(p + 4, SeekOrigin::Begin) != PositionFailed && file.Read(tag, sizeof tag, tagBytes);
    if (tagRead && FindVbrFrameCount(tag, tagBytes, format, frames) && frames > 0) {
        const int64_t samples = int64_t(frames) * format.samplesPerFrame;
        totalSamples = Clamp32(samples);
        format.frameLength = Clamp32(audioBytes / frames);
        const uint32_t seconds = uint32_t(uint64_t(totalSamples) / uint32_t(format.sampleRate));
        // Shorter than a second: the first frame's bitrate stands.
        if (seconds > 0)
            format.bitrate = Clamp32((uint64_t(audioBytes) * 8 / seconds + 500) / 1000);
    } else {
        if (tagRead && HasInfoTag(tag, tagBytes, format) && audioBytes > format.frameLength)
            audioBytes -= format.frameLength;
        // An encoder pads every so many frames to hold the bitrate exactly
        // (417 or 418 bytes at 128 kbit/s and 44.1 kHz): the frame count is
        // the audio bytes over the mean frame length, not over the first
        // frame's, which would add a frame every 418.
        const int64_t bitsPerSecond = int64_t(format.bitrate) * 1000 * format.samplesPerFrame;
        const int64_t frames = bitsPerSecond > 0
            ? (audioBytes * 8 * format.sampleRate + bitsPerSecond / 2) / bitsPerSecond
            : audioBytes / format.frameLength;
        totalSamples = Clamp32(frames * format.samplesPerFrame);
    }
    file.Seek(0, SeekOrigin::Begin);
    return true;
}

} // namespace kiv
