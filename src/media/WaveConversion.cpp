/*
 * Judges a wave format from its raw header bytes and names the PCM it becomes. Both the suggestion
 * and the opening of a stream go through one check, which parses the bytes, bounds channels and
 * rate, unwraps the extensible form to its inner tag and then tests the sample size for that tag.
 * The stream itself is only a flag, so closing it frees nothing.
 */
#include "media/WaveConversion.h"

#include <cstring>

namespace kiv {
namespace {

// The tail every standard sub-format GUID shares after its first two bytes
// (the format tag): -0000-0010-8000-00AA00389B71.
constexpr uint8_t guidTail[14] = { 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71 };

bool SampleSizeDecodes(uint16_t tag, uint16_t bits)
{
    switch (tag) {
    case WaveFormatPcm:
        return bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case WaveFormatIeeeFloat:
        return bits == 32 || bits == 64;
    case WaveFormatAlaw:
    case WaveFormatMulaw:
        return bits == 8;
    case WaveFormatAdpcm:
    case WaveFormatImaAdpcm:
        return bits == 4;
    // The bits field is not consulted for this tag.
    case WaveFormatGsm610:
        return true;
    default:
        return false;
    }
}

bool Decodable(const uint8_t* source, size_t size)
{
    WaveFormatEx format;
    if (!ParseWaveFormat(source, size, format))
        return false;
    // The upper bounds also keep the suggested PCM in range: 32 channels give a block of 64 bytes,
    // and 768000 times 64 is 49152000, well within 32 bits.
    if (format.channels == 0 || format.channels > 32 || format.samplesPerSec == 0 || format.samplesPerSec > 768000)
        return false;
    uint16_t tag = format.formatTag;
    if (tag == WaveFormatExtensible) {
        // cbSize 22: valid bits, channel mask, then the sub-format GUID at 24.
        if (size < 40 || std::memcmp(source + 26, guidTail, sizeof guidTail) != 0)
            return false;
        tag = uint16_t(source[24] | source[25] << 8);
        if (tag != WaveFormatPcm && tag != WaveFormatIeeeFloat)
            return false;
    }
    // Compressed data is cut into blocks of this size, so zero is refused; PCM and float pass
    // without it.
    if (tag != WaveFormatPcm && tag != WaveFormatIeeeFloat && format.blockAlign == 0)
        return false;
    return SampleSizeDecodes(tag, format.bitsPerSample);
}

} // namespace

bool SuggestPcmFormat(const uint8_t* source, size_t sourceSize, WaveFormatEx& target)
{
    if (target.formatTag != WaveFormatPcm || !Decodable(source, sourceSize))
        return false;
    // The result can be ignored because Decodable has already parsed the same bytes.
    WaveFormatEx format;
    ParseWaveFormat(source, sourceSize, format);
    target.channels = format.channels;
    target.samplesPerSec = format.samplesPerSec;
    target.bitsPerSample = 16;
    target.blockAlign = uint16_t(format.channels * 2);
    // Stereo at 44100 Hz gives a block of 4 bytes and 176400 bytes a second.
    target.avgBytesPerSec = format.samplesPerSec * target.blockAlign;
    target.extraSize = 0;
    return true;
}

bool OpenConversionStream(
    const uint8_t* source, size_t sourceSize, const WaveFormatEx& target, ConversionStream& stream)
{
    // Cleared first, so a refused call leaves a reused stream closed.
    stream.open = false;
    if (!Decodable(source, sourceSize) || target.formatTag != WaveFormatPcm || target.channels == 0
        || target.samplesPerSec == 0)
        return false;
    stream.open = true;
    return true;
}

void CloseConversionStream(ConversionStream& stream)
{
    stream.open = false;
}

} // namespace kiv
