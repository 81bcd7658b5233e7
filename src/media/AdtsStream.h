#pragma once

#include "media/AudioFormat.h"
#include "media/LockedFile.h"

#include <cstdint>

namespace kiv {

// Raw AAC in ADTS frames (.aac): no container and no header with the
// length, and the tag library has no reader for it, so the frames from
// `start` on are counted, each header giving its length and its 1024-sample
// blocks. True when at least two frames in a row (or one that fills the
// file) agree; the walk ends at the first byte that is no frame header (a
// trailing tag). Fills channels, sample rate and bitrate.
bool EstimateAdtsStream(LockedFile& file, int64_t start, AudioFormat& format, int32_t& totalSamples);

} // namespace kiv
