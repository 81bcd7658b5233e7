#pragma once

#include <cstddef>
#include <cstdint>

namespace kiv {

// The fields of a WAVEFORMATEX, as a "fmt " chunk stores them (little-endian,
// 18 bytes with the extra-size field; plain PCM chunks stop after 16).
struct WaveFormatEx {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;
};

enum WaveFormatTag : uint16_t {
    WaveFormatPcm = 1,
    WaveFormatAdpcm = 2,
    WaveFormatIeeeFloat = 3,
    WaveFormatAlaw = 6,
    WaveFormatMulaw = 7,
    WaveFormatImaAdpcm = 0x11,
    WaveFormatGsm610 = 0x31,
    WaveFormatMpeg = 0x50,
    WaveFormatMpegLayer3 = 0x55,
    WaveFormatExtensible = 0xFFFE,
};

// Needs at least 16 bytes; the extra size is read when there are 18.
bool ParseWaveFormat(const uint8_t* chunk, size_t size, WaveFormatEx& format);

} // namespace kiv
