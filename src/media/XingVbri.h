#pragma once

#include "media/AudioFormat.h"

#include <cstddef>
#include <cstdint>

namespace kiv {

// Bytes of side information between a frame's header and a Xing tag.
int32_t SideInformationLength(const AudioFormat& format);

// Bytes after the header that FindVbrFrameCount wants to see.
constexpr size_t vbrTagReach = 32 + 18;

// The frame count of a Xing or VBRI tag in the first frame, given the bytes
// that follow the frame's header; false when there is none. A Xing tag's
// flags are not examined. VBRI sits 32 bytes after the header whatever the
// side information; it is looked for at the Xing place first.
bool FindVbrFrameCount(const uint8_t* afterHeader, size_t count, const AudioFormat& format, uint32_t& frames);

// Whether the first frame carries the "Info" tag that LAME writes into a
// constant-bitrate file: that frame holds no audio of its own.
bool HasInfoTag(const uint8_t* afterHeader, size_t count, const AudioFormat& format);

} // namespace kiv
