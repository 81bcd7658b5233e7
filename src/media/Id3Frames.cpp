#include "media/Id3Frames.h"

#include "media/Id3Picture.h"
#include "media/Id3Text.h"

#include <cstring>

namespace kiv {
namespace {

uint32_t BigEndian24(const uint8_t* p) { return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]; }
uint32_t BigEndian32(const uint8_t* p) { return uint32_t(p[0]) << 24 | BigEndian24(p + 1); }

void DecodeInto(const uint8_t* data, size_t length, WideString& field)
{
    char16_t text[TrackInfo::textCapacity];
    if (DecodeTextFrame(data, length, text, TrackInfo::textCapacity))
        field = text;
}

// "7/12" gives 7; anything not starting with a number gives 0.
uint32_t ParseTrackNumber(const char16_t* text)
{
    size_t i = 0;
    while (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))
        ++i;
    bool negative = false;
    if (text[i] == u'+' || text[i] == u'-')
        negative = text[i++] == u'-';
    uint64_t value = 0;
    for (; text[i] >= u'0' && text[i] <= u'9' && text[i] != u'/'; ++i) {
        value = value * 10 + (text[i] - u'0');
        if (value > 0x7FFFFFFF)
            value = 0x7FFFFFFF;
    }
    return negative ? uint32_t(-int64_t(value)) : uint32_t(value);
}

void HandleTrackNumber(const uint8_t* data, size_t length, TrackInfo& info)
{
    char16_t text[TrackInfo::textCapacity];
    if (!DecodeTextFrame(data, length, text, TrackInfo::textCapacity))
        return;
    for (char16_t* c = text; *c; ++c) {
        if (*c == u'/') {
            *c = 0;
            break;
        }
    }
    info.trackNumber = ParseTrackNumber(text);
}

void HandlePicture(const uint8_t* data, size_t length, PictureFrame frame, const WideString* picturePath)
{
    if (picturePath && !picturePath->empty())
        WritePictureFile(data, length, frame, *picturePath);
}

void HandleV22Frame(const uint8_t* frame, size_t size, TrackInfo& info, const WideString* picturePath)
{
    const uint8_t* data = frame + 6;
    if (!std::memcmp(frame, "TT2", 3))
        DecodeInto(data, size, info.title);
    else if (!std::memcmp(frame, "TP1", 3))
        DecodeInto(data, size, info.artist);
    else if (!std::memcmp(frame, "TAL", 3))
        DecodeInto(data, size, info.album);
    else if (!std::memcmp(frame, "TRK", 3))
        HandleTrackNumber(data, size, info);
    else if (!std::memcmp(frame, "PIC", 3))
        HandlePicture(data, size, PictureFrame::Pic, picturePath);
}

void HandleV23Frame(const uint8_t* frame, size_t size, TrackInfo& info, const WideString* picturePath)
{
    const uint8_t* data = frame + 10;
    if (!std::memcmp(frame, "TIT2", 4))
        DecodeInto(data, size, info.title);
    else if (!std::memcmp(frame, "TPE1", 4))
        DecodeInto(data, size, info.artist);
    else if (!std::memcmp(frame, "TALB", 4))
        DecodeInto(data, size, info.album);
    else if (!std::memcmp(frame, "TRCK", 4))
        HandleTrackNumber(data, size, info);
    else if (!std::memcmp(frame, "APIC", 4))
        HandlePicture(data, size, PictureFrame::Apic, picturePath);
}

size_t WalkLength(const uint8_t* tag, size_t length)
{
    size_t remaining = Id3TagSize(tag);
    return remaining < length - 10 ? remaining : length - 10;
}

void WalkV22(const uint8_t* tag, size_t length, TrackInfo& info, const WideString* picturePath)
{
    size_t remaining = WalkLength(tag, length);
    const uint8_t* frame = tag + 10;
    while (remaining > 6) {
        size_t size = BigEndian24(frame + 3);
        if (size == 0 || size > remaining - 6)
            break;
        HandleV22Frame(frame, size, info, picturePath);
        frame += size + 6;
        remaining -= size + 6;
    }
}

void WalkV23(const uint8_t* tag, size_t length, TrackInfo& info, const WideString* picturePath)
{
    size_t remaining = WalkLength(tag, length);
    const uint8_t* frame = tag + 10;
    while (remaining > 10) {
        size_t size = BigEndian32(frame + 4) & 0x7FFFFFFF;
        // Some writers store the picture frame's size doubled.
        if (!std::memcmp(frame, "APIC", 4) && size > remaining)
            size >>= 1;
        if (size == 0 || size > remaining - 10)
            break;
        HandleV23Frame(frame, size, info, picturePath);
        frame += size + 10;
        remaining -= size + 10;
    }
}

}  // namespace

uint32_t Id3TagSize(const uint8_t* header)
{
    return uint32_t(header[6] & 0x7F) << 21 | uint32_t(header[7] & 0x7F) << 14 | uint32_t(header[8] & 0x7F) << 7 |
        uint32_t(header[9] & 0x7F);
}

bool ParseId3v2Tag(const uint8_t* tag, size_t length, TrackInfo& info, const WideString* picturePath)
{
    if (length < 10 || std::memcmp(tag, "ID3", 3) != 0)
        return false;
    const uint8_t version = tag[3];
    if (version > 4)
        return false;
    if (version <= 2) {
        if (length < 16)
            return false;
        WalkV22(tag, length, info, picturePath);
    } else {
        if (length < 20)
            return false;
        WalkV23(tag, length, info, picturePath);
    }
    return true;
}

}  // namespace kiv
