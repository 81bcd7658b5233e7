#pragma once

#include "base/Text.h"

#include <cstddef>
#include <cstdint>

namespace kiv {

// The format probe: true for a file that starts with an ID3v2 tag, a RIFF
// file of MPEG audio, or two agreeing frame headers in its first 4096 bytes.
bool IsMpegAudioFile(WideView path);

class LockedFile;

// The same decision on a file already open; it is left at position 0.
bool IsMpegAudioFile(LockedFile& file);

// The same decision on bytes already read from the start of a file.
bool IsMpegAudioStart(const uint8_t* bytes, size_t count);

} // namespace kiv
