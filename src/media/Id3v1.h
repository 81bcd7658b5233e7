#pragma once

#include "media/TrackInfo.h"

#include <cstdint>

namespace kiv {

// Reads a 128-byte ID3v1 (or v1.1) tag block; false unless it begins
// with "TAG". Title, artist and album are overwritten whenever it does.
bool ParseId3v1Tag(const uint8_t* block, TrackInfo& info);

} // namespace kiv
