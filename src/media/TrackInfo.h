#pragma once

#include "base/Text.h"

#include <cstdint>

namespace kiv {

// What the tags say about one track. Callers clear the record before a read;
// readers write only the fields they find. Texts hold at most
// TrackInfo::textCapacity - 1 characters.
struct TrackInfo {
    static constexpr size_t textCapacity = 255;

    WideString title;
    WideString artist;
    WideString album;
    uint32_t year = 0;
    uint32_t trackNumber = 0;
    // The ReplayGain values as the tag writes them ("-6.48 dB", "0.988"),
    // for people checking their library; the engine reads its own.
    WideString trackGain, trackPeak, albumGain, albumPeak;
};

} // namespace kiv
