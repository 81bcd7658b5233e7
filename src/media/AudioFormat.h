#pragma once

#include <cstdint>

namespace kiv {

// The format of an open stream, and also the result of decoding one MPEG
// frame header. A WAVE stream fills only channels, sample rate and bitrate.
struct AudioFormat {
    int32_t version = 0; // 1 = MPEG-1, 2 = MPEG-2, 3 = MPEG-2.5; 0 for WAVE
    int32_t layer = 0;
    int32_t channels = 0;
    int32_t sampleRate = 0;
    int32_t bitrate = 0; // kbit/s
    int32_t frameLength = 0; // bytes
    int32_t samplesPerFrame = 0;
};

enum MediaKind : uint32_t {
    MediaNone = 0,
    MediaMpeg = 1,
    MediaWave = 3,
    // Read by the tag library: FLAC, Ogg, Opus, MP4, ASF (WMA) and the
    // rest; MediaFile::TagFormat says which.
    MediaTagFile = 4,
    // Raw AAC in ADTS frames, counted by our own reader.
    MediaAdts = 5,
};

} // namespace kiv
