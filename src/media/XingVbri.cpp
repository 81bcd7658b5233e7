/*
 * Looks for encoder tags in the bytes after a frame's header, at a distance set by the MPEG
 * version and channel count. Each read is preceded by a check against the byte count, so a short
 * buffer means no tag.
 */
#include "media/XingVbri.h"

#include "media/MpegFrame.h"

#include <cstring>

namespace kiv {

int32_t SideInformationLength(const AudioFormat& format)
{
    if (format.version == 1)
        return format.channels == 1 ? 17 : 32;
    return format.channels == 1 ? 9 : 17;
}

namespace {

bool TagAt(const uint8_t* bytes, size_t count, size_t at, uint32_t& frames)
{
    if (at + 8 <= count && !std::memcmp(bytes + at, "Xing", 4)) {
        if (at + 12 > count)
            return false;
        // The count follows the four-byte name and the four bytes of flags.
        frames = ReadBigEndian32(bytes + at + 8);
        return true;
    }
    if (at + 4 <= count && !std::memcmp(bytes + at, "VBRI", 4)) {
        if (at + 18 > count)
            return false;
        // In this tag the count stands 14 bytes in, so 18 bytes must be present.
        frames = ReadBigEndian32(bytes + at + 14);
        return true;
    }
    return false;
}

} // namespace

bool FindVbrFrameCount(const uint8_t* afterHeader, size_t count, const AudioFormat& format, uint32_t& frames)
{
    const size_t xingPlace = size_t(SideInformationLength(format));
    if (TagAt(afterHeader, count, xingPlace, frames))
        return true;
    // Testing the name first keeps a "Xing" at this place from being accepted; when both places
    // coincide, the first try has already covered it.
    if (xingPlace != 32 && count >= 36 && !std::memcmp(afterHeader + 32, "VBRI", 4))
        return TagAt(afterHeader, count, 32, frames);
    return false;
}

bool HasInfoTag(const uint8_t* afterHeader, size_t count, const AudioFormat& format)
{
    const size_t at = size_t(SideInformationLength(format));
    return at + 4 <= count && !std::memcmp(afterHeader + at, "Info", 4);
}

} // namespace kiv
