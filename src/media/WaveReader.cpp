/*
 * Walks a RIFF WAVE file once from its start and records where the audio lies, how long it is and
 * which PCM it becomes. The steps depend on the file position each one leaves behind: skip to the
 * format chunk, read it, take an optional sample count, then search for the audio. The raw format
 * bytes are kept because the length, the bitrate and the final conversion check are worked out
 * from them. A failure may leave the stream partly filled.
 */
#include "media/WaveReader.h"

#include <cstring>

namespace kiv {
namespace {

constexpr uint32_t maxFormatSize = 18 + 0xFFFF;

bool ReadExactly(LockedFile& file, void* buffer, uint32_t count)
{
    uint32_t got = 0;
    return file.Read(buffer, count, got) && got == count;
}

bool ReadLe32(LockedFile& file, uint32_t& value)
{
    uint8_t b[4];
    if (!ReadExactly(file, b, 4))
        return false;
    value = b[0] | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

// Starts just after the "fmt " id and, on success, leaves the file at the first byte after the
// chunk.
bool ReadFormatChunk(LockedFile& file, WaveStream& stream)
{
    uint32_t size;
    if (!ReadLe32(file, size))
        return false;
    // The block must come whole from the file, and a WAVEFORMATEX cannot be
    // longer than its 18 bytes and a 16-bit extra size.
    if (size > maxFormatSize || int64_t(size) > file.Size() - file.Seek(0, SeekOrigin::Current))
        return false;
    stream.sourceFormat.resize(size);
    if (!ReadExactly(file, stream.sourceFormat.data(), size))
        return false;
    WaveFormatEx source;
    if (!ParseWaveFormat(stream.sourceFormat.data(), size, source) || source.blockAlign > 4096)
        return false;
    stream.targetFormat = {};
    // SuggestPcmFormat refuses a target that does not already carry the PCM tag.
    stream.targetFormat.formatTag = WaveFormatPcm;
    return SuggestPcmFormat(stream.sourceFormat.data(), size, stream.targetFormat);
}

// Slides a four-byte window over the file until it reads "data" and a
// non-zero size follows.
bool FindDataChunk(LockedFile& file, uint8_t id[4], uint32_t& size)
{
    // Set once, so passing over an empty data chunk does not renew the search span.
    const int64_t limit = file.Seek(0, SeekOrigin::Current) + wavDataSearchSpan;
    for (;;) {
        // The window arrives holding four bytes already read, so a chunk that follows directly
        // matches without another read.
        while (std::memcmp(id, "data", 4) != 0) {
            if (file.Seek(0, SeekOrigin::Current) >= limit)
                return false;
            uint8_t next;
            uint32_t got = 0;
            if (!file.Read(&next, 1, got) || got == 0)
                return false;
            // With "xdat" in the window, reading an "a" makes it "data"; the id is thus found at
            // any offset, odd ones included.
            std::memmove(id, id + 1, 3);
            id[3] = next;
        }
        if (!ReadLe32(file, size))
            return false;
        if (size != 0)
            return true;
        std::memset(id, 0, 4); // passed over: search on from here
    }
}

int32_t Clamp32(uint64_t value)
{
    return value > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(value);
}

} // namespace

bool ReadWaveStream(LockedFile& file, WaveStream& stream)
{
    uint8_t riff[12];
    if (file.Seek(0, SeekOrigin::Begin) != 0 || !ReadExactly(file, riff, 12) || std::memcmp(riff, "RIFF", 4) != 0
        || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return false;

    uint8_t id[4];
    for (int chunks = 0;; ++chunks) {
        if (chunks >= wavChunkLimit || !ReadExactly(file, id, 4))
            return false;
        if (!std::memcmp(id, "fmt ", 4))
            break;
        uint32_t size;
        if (!ReadLe32(file, size) || file.Seek(size, SeekOrigin::Current) == PositionFailed)
            return false;
    }
    if (!ReadFormatChunk(file, stream))
        return false;

    uint32_t factSamples = 0;
    if (!ReadExactly(file, id, 4))
        return false;
    // The chunk is optional. On either path the window ends up holding the four bytes that
    // FindDataChunk starts from.
    if (!std::memcmp(id, "fact", 4)) {
        uint32_t size;
        if (!ReadLe32(file, size) || size != 4 || !ReadLe32(file, factSamples) || !ReadExactly(file, id, 4))
            return false;
    }
    uint32_t dataSize;
    if (!FindDataChunk(file, id, dataSize))
        return false;

    const int64_t dataStart = file.Seek(0, SeekOrigin::Current);
    const int64_t left = file.Size() - dataStart;
    // A size that runs past the end, as in a file cut short, is reduced to the bytes that exist.
    if (int64_t(dataSize) > left)
        dataSize = left > 0 ? uint32_t(left) : 0;
    stream.dataStart = uint64_t(dataStart);
    stream.dataSize = dataSize;

    WaveFormatEx source;
    ParseWaveFormat(stream.sourceFormat.data(), stream.sourceFormat.size(), source);
    // This is the outer tag: an extensible file carrying PCM goes to the branches below and keeps
    // the suggested 16-bit target.
    if (source.formatTag == WaveFormatPcm) {
        // Stereo at 16 bits makes 4 bytes a frame, so 1000 data bytes count as 250 samples.
        const uint32_t frameBytes = uint32_t(source.channels) * source.bitsPerSample / 8;
        // Below one byte per sample frame there is nothing sensible to count.
        stream.totalSamples = frameBytes ? Clamp32(dataSize / frameBytes) : 0;
        // Plain PCM keeps its own sample size instead of the suggested 16 bits.
        stream.targetFormat = source;
        if (stream.sourceFormat.size() < 18)
            stream.targetFormat.extraSize = 0;
    } else if (factSamples != 0) {
        stream.totalSamples = Clamp32(factSamples);
    } else {
        // Without a stored count the length is taken in whole seconds: 100000 bytes at 11025 a
        // second give 9, times the sample rate. The product is 64-bit so that Clamp32 sees it
        // before it can wrap.
        stream.totalSamples
            = source.avgBytesPerSec ? Clamp32(uint64_t(dataSize / source.avgBytesPerSec) * source.samplesPerSec) : 0;
    }

    stream.format = {};
    stream.format.channels = stream.targetFormat.channels;
    stream.format.sampleRate = int32_t(stream.targetFormat.samplesPerSec);
    // In thousands of bits a second: 176400 bytes a second become 1411.
    stream.format.bitrate = int32_t(uint64_t(source.avgBytesPerSec) * 8 / 1000);
    return OpenConversionStream(
        stream.sourceFormat.data(), stream.sourceFormat.size(), stream.targetFormat, stream.conversion);
}

} // namespace kiv
