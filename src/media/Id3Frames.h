#pragma once

#include "base/Text.h"
#include "media/TrackInfo.h"

#include <cstddef>
#include <cstdint>

// The frame walks over a whole ID3v2 tag held in memory: the 10-byte
// header followed by the bytes it announces.
namespace kiv {

// The bytes of a whole tag, header included, however they are held: the
// reader of a file fetches only the parts the walk looks at, so a picture
// that is not wanted is never read.
class TagBytes {
public:
    virtual ~TagBytes() = default;
    // count bytes at offset, valid until the next call; null when they
    // cannot be had (the caller keeps offset + count within the tag).
    virtual const uint8_t* At(size_t offset, size_t count) = 0;
};

// Dispatches on the header's version; true when a walk started, whatever
// frames it met. picturePath may be null (pictures are then skipped).
// length is the whole tag's: its 10-byte header and the size it announces.
bool ParseId3v2Tag(TagBytes& tag, size_t length, TrackInfo& info, const WideString* picturePath);
bool ParseId3v2Tag(const uint8_t* tag, size_t length, TrackInfo& info, const WideString* picturePath);

// The synchsafe 28-bit size of bytes 6-9 of a tag header.
uint32_t Id3TagSize(const uint8_t* header);

} // namespace kiv
