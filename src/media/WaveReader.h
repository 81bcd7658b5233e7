#pragma once

#include "media/AudioFormat.h"
#include "media/LockedFile.h"
#include "media/WaveConversion.h"
#include "media/WaveFormat.h"

#include <cstdint>
#include <vector>

namespace kiv {

// What the WAVE route learns from a RIFF WAVE file's chunks.
struct WaveStream {
    std::vector<uint8_t> sourceFormat; // the whole "fmt " chunk
    WaveFormatEx targetFormat; // the PCM the conversion produces
    ConversionStream conversion;
    uint64_t dataStart = 0;
    uint32_t dataSize = 0;
    int32_t totalSamples = 0;
    AudioFormat format;
};

// Bounds on the walk, so that a file of zeros or a huge sparse file ends
// quickly: chunks skipped before "fmt ", and bytes searched for "data".
constexpr int wavChunkLimit = 4096;
constexpr int64_t wavDataSearchSpan = 1 << 20;

// Walks the chunks from the start of the file. False when it is not a RIFF
// WAVE file, lacks "fmt " or "data", has a block alignment above 4096, or
// its format cannot be converted to PCM.
bool ReadWaveStream(LockedFile& file, WaveStream& stream);

} // namespace kiv
