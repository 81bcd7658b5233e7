/*
 * Builds ID3 tags in memory as byte blocks. MakeId3v2Tag collects the frames first, with text
 * bytes from TextData and frame headers from PutFrame, and only then makes the tag header, which
 * needs their total size. MakeId3v1Tag fills a fixed block of 128 bytes instead. Both paths use
 * ToLatin1 to find out whether a text fits in one byte per character.
 */
#include "TagWriter.h"

#include "base/Text.h"

#include <algorithm>

namespace kiv::demo {
namespace {

void PutBigEndian(ByteBlock& out, uint32_t value, int bytes, bool synchsafe)
{
    // Synchsafe numbers carry seven bits per byte, so no byte reaches 0x80: a size of 300 becomes
    // 00 00 02 2C instead of 00 00 01 2C.
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(synchsafe ? uint8_t((value >> (7 * i)) & 0x7F) : uint8_t(value >> (8 * i)));
}

bool ToLatin1(const std::string& utf8, ByteBlock& out)
{
    for (char16_t c : Wide(utf8)) {
        // 0x80 to 0x9F are only control characters in Latin-1. On false, out keeps the characters
        // added so far, so a caller must replace or drop it.
        if (c >= 0x100 || (c >= 0x80 && c < 0xA0))
            return false;
        out.push_back(uint8_t(c));
    }
    return true;
}

ByteBlock TextData(int version, const std::string& utf8)
{
    ByteBlock data;
    if (version == 4) {
        // The first byte names the encoding: 3 for UTF-8, 0 for Latin-1, 1 for UTF-16 with a
        // byte-order mark.
        data.push_back(3);
        data.insert(data.end(), utf8.begin(), utf8.end());
        return data;
    }
    data.push_back(0);
    if (ToLatin1(utf8, data))
        return data;
    // Starts a new block, because data may already hold part of the text as Latin-1. The units
    // follow low byte first, to match the mark FF FE.
    ByteBlock wide { 1, 0xFF, 0xFE };
    for (char16_t c : Wide(utf8)) {
        wide.push_back(uint8_t(c));
        wide.push_back(uint8_t(c >> 8));
    }
    return wide;
}

void PutFrame(ByteBlock& out, int version, const char* id, const ByteBlock& data)
{
    // A v2.2 frame header is six bytes, a three-letter id and a three-byte size. The later
    // versions use ten, the last two being flags, and only v2.4 makes the size synchsafe.
    if (version == 2) {
        out.insert(out.end(), id, id + 3);
        PutBigEndian(out, uint32_t(data.size()), 3, false);
    } else {
        out.insert(out.end(), id, id + 4);
        PutBigEndian(out, uint32_t(data.size()), 4, version == 4);
        out.push_back(0);
        out.push_back(0);
    }
    out.insert(out.end(), data.begin(), data.end());
}

} // namespace

ByteBlock MakeId3v2Tag(int version, const TagText& text, const ByteBlock* jpeg)
{
    const bool v22 = version == 2;
    ByteBlock frames;
    if (!text.title.empty())
        PutFrame(frames, version, v22 ? "TT2" : "TIT2", TextData(version, text.title));
    if (!text.artist.empty())
        PutFrame(frames, version, v22 ? "TP1" : "TPE1", TextData(version, text.artist));
    if (!text.album.empty())
        PutFrame(frames, version, v22 ? "TAL" : "TALB", TextData(version, text.album));
    if (text.track)
        PutFrame(frames, version, v22 ? "TRK" : "TRCK", TextData(version, std::to_string(text.track) + "/3"));
    if (jpeg) {
        ByteBlock data = { 0 };
        // The length 11 takes in the zero byte that ends the MIME type. The v2.2 format code is
        // always three letters and has no terminator.
        const std::string head = v22 ? std::string("JPG") : std::string("image/jpeg", 11);
        data.insert(data.end(), head.begin(), head.end());
        data.push_back(3); // front cover
        const std::string description("Cover", 6);
        data.insert(data.end(), description.begin(), description.end());
        data.insert(data.end(), jpeg->begin(), jpeg->end());
        PutFrame(frames, version, v22 ? "PIC" : "APIC", data);
    }
    frames.resize(frames.size() + 64, 0); // padding, as taggers leave it

    ByteBlock tag = { 'I', 'D', '3', uint8_t(version), 0, 0 };
    // The size counts the frames and the padding but not the ten bytes of the tag header.
    PutBigEndian(tag, uint32_t(frames.size()), 4, true);
    tag.insert(tag.end(), frames.begin(), frames.end());
    return tag;
}

ByteBlock MakeId3v1Tag(const TagText& text)
{
    ByteBlock tag(128, 0);
    tag[0] = 'T';
    tag[1] = 'A';
    tag[2] = 'G';
    auto put = [&](size_t at, const std::string& utf8, size_t width) {
        ByteBlock latin;
        // A text that Latin-1 cannot hold goes in as its UTF-8 bytes; width counts bytes either
        // way.
        if (!ToLatin1(utf8, latin))
            latin.assign(utf8.begin(), utf8.end());
        std::copy_n(latin.begin(), std::min(width, latin.size()), tag.begin() + long(at));
    };
    put(3, text.title, 30);
    put(33, text.artist, 30);
    put(63, text.album, 30);
    if (text.year)
        put(93, std::to_string(text.year), 4);
    // A zero here tells ID3v1.1 readers that the next byte is a track number and not the end of
    // the comment.
    tag[125] = 0;
    tag[126] = uint8_t(text.track);
    tag[127] = 12; // genre: Other
    return tag;
}

} // namespace kiv::demo
