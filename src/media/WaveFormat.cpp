/*
 * Reads the format fields byte by byte, so neither alignment nor the machine's byte order matters;
 * a chunk that is too short leaves the output untouched.
 */
#include "media/WaveFormat.h"

namespace kiv {
namespace {

uint16_t Le16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}
uint32_t Le32(const uint8_t* p)
{
    return Le16(p) | uint32_t(Le16(p + 2)) << 16;
}

} // namespace

bool ParseWaveFormat(const uint8_t* chunk, size_t size, WaveFormatEx& format)
{
    if (size < 16)
        return false;
    format.formatTag = Le16(chunk);
    format.channels = Le16(chunk + 2);
    format.samplesPerSec = Le32(chunk + 4);
    format.avgBytesPerSec = Le32(chunk + 8);
    format.blockAlign = Le16(chunk + 12);
    format.bitsPerSample = Le16(chunk + 14);
    // Chunks of 16 or 17 bytes end before this field is complete.
    format.extraSize = size >= 18 ? Le16(chunk + 16) : 0;
    return true;
}

} // namespace kiv
