#pragma once

#include "media/AudioFormat.h"
#include "media/LockedFile.h"

#include <cstdint>

namespace kiv {

// How far past the end of a leading ID3v2 tag the first frame is looked
// for. Real files have it right there; the bound keeps a file of zeros or a
// huge sparse file from being read to its end.
constexpr int64_t frameSearchSpan = 1 << 20;

// Finds the first frame (a header followed by an agreeing one), takes the
// format from it and works out the length from a Xing or VBRI frame count,
// else from the file size. Reads two headers and one tag word; the file is
// left at position 0.
bool EstimateMpegStream(LockedFile& file, AudioFormat& format, int32_t& totalSamples);

} // namespace kiv
