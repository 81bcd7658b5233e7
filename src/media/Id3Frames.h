#pragma once

#include "media/TrackInfo.h"
#include "platform/Text.h"

#include <cstddef>
#include <cstdint>

// The frame walks over a whole ID3v2 tag held in memory: the 10-byte
// header followed by the bytes it announces.
namespace kiv {

// Dispatches on the header's version; true when a walk started, whatever
// frames it met. picturePath may be null (pictures are then skipped).
bool ParseId3v2Tag(const uint8_t* tag, size_t length, TrackInfo& info, const WideString* picturePath);

// The synchsafe 28-bit size of bytes 6-9 of a tag header.
uint32_t Id3TagSize(const uint8_t* header);

}  // namespace kiv
