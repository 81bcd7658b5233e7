#pragma once

#include "media/AudioFormat.h"

#include <cstdint>

namespace kiv {

// Decodes a frame header (four bytes read big-endian) with the tables of the
// MPEG audio standards. The record is written only when the header is
// valid; free-format frames are not recognised.
bool DecodeFrameHeader(uint32_t header, AudioFormat& format);

// The cheap test the frame search applies to the first three bytes.
inline bool LooksLikeFrameStart(const uint8_t* b)
{
    return b[0] == 0xFF && (b[1] & 0xE0) == 0xE0 && (b[1] & 6) != 0 && (b[2] >> 4) != 15 && (b[2] >> 4) != 0
        && ((b[2] >> 2) & 3) != 3;
}

inline uint32_t ReadBigEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

} // namespace kiv
