/*
 * Copies the fields of an ID3v1 block from their fixed offsets into a TrackInfo, with the padded
 * texts trimmed and decoded by Field.
 */
#include "media/Id3v1.h"

#include "media/AnsiCodePage.h"

#include <cstdlib>
#include <cstring>

namespace kiv {
namespace {

WideString Field(const uint8_t* bytes)
{
    // The 31st byte stays zero, so strlen stops even when all 30 are used.
    uint8_t field[31] = {};
    std::memcpy(field, bytes, 30);
    size_t length = std::strlen(reinterpret_cast<const char*>(field));
    while (length > 0 && field[length - 1] == ' ')
        field[--length] = 0;
    char16_t text[31];
    AnsiToWide(field, length, text, 31);
    return text;
}

} // namespace

bool ParseId3v1Tag(const uint8_t* block, TrackInfo& info)
{
    if (std::memcmp(block, "TAG", 3) != 0)
        return false;
    char year[5] = {};
    std::memcpy(year, block + 93, 4);
    int value = std::atoi(year);
    info.year = value > 0 ? uint32_t(value) : 0;
    info.album = Field(block + 63);
    info.artist = Field(block + 33);
    info.title = Field(block + 3);
    // A zero here marks byte 126 as the track number; otherwise the number already in info is
    // kept.
    if (block[125] == 0)
        info.trackNumber = block[126];
    return true;
}

} // namespace kiv
