#include "media/Id3Frames.h"

#include "media/Id3Picture.h"
#include "media/Id3Text.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace kiv {
namespace {

uint32_t BigEndian24(const uint8_t* p)
{
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}
uint32_t BigEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | BigEndian24(p + 1);
}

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

// A user text frame (TXXX, TXX in v2.2): the encoding, a description ending
// in the encoding's terminator, then the value. Only ReplayGain's are kept.
void HandleUserText(const uint8_t* data, size_t length, TrackInfo& info)
{
    if (length < 2)
        return;
    const uint8_t encoding = data[0];
    const bool wide = encoding == 1 || encoding == 2;
    size_t end = 1;
    if (wide) {
        while (end + 1 < length && (data[end] || data[end + 1]))
            end += 2;
    } else {
        while (end < length && data[end])
            ++end;
    }
    const size_t valueAt = end + (wide ? 2 : 1);
    if (valueAt > length)
        return;
    // Each part decoded as a text frame of its own, with the encoding byte
    // in front. A UTF-16 value may carry its own byte-order mark.
    std::basic_string<uint8_t> description(data, end);
    std::basic_string<uint8_t> value(1, encoding);
    value.append(data + valueAt, length - valueAt);
    char16_t name[64];
    char16_t text[TrackInfo::textCapacity];
    if (!DecodeTextFrame(description.data(), description.size(), name, 64)
        || !DecodeTextFrame(value.data(), value.size(), text, TrackInfo::textCapacity))
        return;
    std::u16string upper = name;
    for (char16_t& c : upper)
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
    if (upper == u"REPLAYGAIN_TRACK_GAIN")
        info.trackGain = text;
    else if (upper == u"REPLAYGAIN_TRACK_PEAK")
        info.trackPeak = text;
    else if (upper == u"REPLAYGAIN_ALBUM_GAIN")
        info.albumGain = text;
    else if (upper == u"REPLAYGAIN_ALBUM_PEAK")
        info.albumPeak = text;
}

void HandlePicture(const uint8_t* data, size_t length, PictureFrame frame, const WideString* picturePath)
{
    if (picturePath && !picturePath->empty())
        WritePictureFile(data, length, frame, *picturePath);
}

bool Wanted(const char* id, bool v22, bool withPicture)
{
    static const char* const v22Ids[] = { "TT2", "TP1", "TAL", "TRK", "TXX" };
    static const char* const v23Ids[] = { "TIT2", "TPE1", "TALB", "TRCK", "TXXX" };
    const size_t n = v22 ? 3 : 4;
    for (const char* known : v22 ? v22Ids : v23Ids) {
        if (!std::memcmp(id, known, n))
            return true;
    }
    return withPicture && !std::memcmp(id, v22 ? "PIC" : "APIC", n);
}

void HandleFrame(
    const char* id, bool v22, const uint8_t* data, size_t size, TrackInfo& info, const WideString* picturePath)
{
    const size_t n = v22 ? 3 : 4;
    if (!std::memcmp(id, v22 ? "TT2" : "TIT2", n))
        DecodeInto(data, size, info.title);
    else if (!std::memcmp(id, v22 ? "TP1" : "TPE1", n))
        DecodeInto(data, size, info.artist);
    else if (!std::memcmp(id, v22 ? "TAL" : "TALB", n))
        DecodeInto(data, size, info.album);
    else if (!std::memcmp(id, v22 ? "TRK" : "TRCK", n))
        HandleTrackNumber(data, size, info);
    else if (!std::memcmp(id, v22 ? "TXX" : "TXXX", n))
        HandleUserText(data, size, info);
    else if (!std::memcmp(id, v22 ? "PIC" : "APIC", n))
        HandlePicture(data, size, v22 ? PictureFrame::Pic : PictureFrame::Apic, picturePath);
}

bool IsFrameIdByte(uint8_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Whether a frame that ends at `next` is followed by what may follow a
// frame: the end of the frames, padding, or another frame's id.
bool LandsOnFrame(TagBytes& tag, size_t next, size_t end)
{
    if (next == end)
        return true;
    if (next > end)
        return false;
    const size_t count = std::min<size_t>(4, end - next);
    const uint8_t* id = tag.At(next, count);
    if (!id)
        return false;
    if (id[0] == 0)
        return true; // padding
    if (count < 4)
        return false;
    return IsFrameIdByte(id[0]) && IsFrameIdByte(id[1]) && IsFrameIdByte(id[2]) && IsFrameIdByte(id[3]);
}

// A v2.4 frame size is synchsafe. Some taggers wrote plain 32-bit sizes
// into v2.4 tags all the same; the two readings differ from 128 bytes on,
// and the plain one is taken only where the synchsafe one does not land on
// a frame and the plain one does.
size_t Frame24Size(TagBytes& tag, const uint8_t* sizeBytes, size_t at, size_t end)
{
    const size_t plain = BigEndian32(sizeBytes) & 0x7FFFFFFF;
    if ((sizeBytes[0] | sizeBytes[1] | sizeBytes[2] | sizeBytes[3]) & 0x80)
        return plain; // not synchsafe at all
    const size_t safe
        = size_t(sizeBytes[0]) << 21 | size_t(sizeBytes[1]) << 14 | size_t(sizeBytes[2]) << 7 | sizeBytes[3];
    if (safe == plain || LandsOnFrame(tag, at + 10 + safe, end) || !LandsOnFrame(tag, at + 10 + plain, end))
        return safe;
    return plain;
}

// Both walks: v2.2 frames have a 6-byte header with a 24-bit size, v2.3 and
// v2.4 frames a 10-byte header with a 32-bit size (plain in v2.3, synchsafe
// in v2.4). False when the bytes could not be had.
bool Walk(TagBytes& tag, size_t length, bool v22, bool v24, TrackInfo& info, const WideString* picturePath)
{
    const uint8_t* header = tag.At(0, 10);
    if (!header)
        return false;
    size_t remaining = Id3TagSize(header);
    if (remaining > length - 10)
        remaining = length - 10;
    const size_t end = 10 + remaining;
    const size_t headerSize = v22 ? 6 : 10;
    const bool withPicture = picturePath && !picturePath->empty();
    size_t at = 10;
    while (remaining > headerSize) {
        const uint8_t* frame = tag.At(at, headerSize);
        if (!frame)
            return false;
        char id[4];
        std::memcpy(id, frame, 4);
        uint8_t sizeBytes[4];
        std::memcpy(sizeBytes, frame + (v22 ? 3 : 4), 4);
        size_t size = v22 ? BigEndian24(sizeBytes)
            : v24         ? Frame24Size(tag, sizeBytes, at, end)
                          : BigEndian32(sizeBytes) & 0x7FFFFFFF;
        // Some writers store the picture frame's size doubled.
        if (!v22 && !std::memcmp(id, "APIC", 4) && size > remaining)
            size >>= 1;
        if (size == 0 || size > remaining - headerSize)
            break;
        if (Wanted(id, v22, withPicture)) {
            const uint8_t* data = tag.At(at + headerSize, size);
            if (!data)
                return false;
            HandleFrame(id, v22, data, size, info, picturePath);
        }
        at += size + headerSize;
        remaining -= size + headerSize;
    }
    return true;
}

class MemoryTagBytes : public TagBytes {
public:
    explicit MemoryTagBytes(const uint8_t* bytes)
        : bytes(bytes)
    {
    }
    const uint8_t* At(size_t offset, size_t) override { return bytes + offset; }

private:
    const uint8_t* bytes;
};

} // namespace

uint32_t Id3TagSize(const uint8_t* header)
{
    return uint32_t(header[6] & 0x7F) << 21 | uint32_t(header[7] & 0x7F) << 14 | uint32_t(header[8] & 0x7F) << 7
        | uint32_t(header[9] & 0x7F);
}

bool ParseId3v2Tag(TagBytes& tag, size_t length, TrackInfo& info, const WideString* picturePath)
{
    const uint8_t* header = length >= 10 ? tag.At(0, 10) : nullptr;
    if (!header || std::memcmp(header, "ID3", 3) != 0)
        return false;
    const uint8_t version = header[3];
    if (version > 4)
        return false;
    const bool v22 = version <= 2;
    if (length < (v22 ? 16u : 20u))
        return false;
    return Walk(tag, length, v22, version == 4, info, picturePath);
}

bool ParseId3v2Tag(const uint8_t* tag, size_t length, TrackInfo& info, const WideString* picturePath)
{
    MemoryTagBytes bytes(tag);
    return ParseId3v2Tag(bytes, length, info, picturePath);
}

} // namespace kiv
