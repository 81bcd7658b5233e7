/*
 * Tells a tag format from a file's first bytes and gives each format a short name. SniffTagFile
 * sends an Ogg stream on to SniffOgg, which looks at the codec's first packet, and tries other
 * input against a table of signatures, where the first matching row decides. Nothing is kept
 * between calls, and a buffer too short for a signature simply does not match it.
 */
#include "platform/tags/TagFile.h"

#include <cstring>

namespace kiv {
namespace {

bool StartsWith(const uint8_t* head, size_t size, size_t at, const char* signature, size_t length)
{
    return size >= at + length && std::memcmp(head + at, signature, length) == 0;
}

// An Ogg stream's first page carries its codec's identification header
// right after the page header and its one-entry segment table.
TagFileFormat SniffOgg(const uint8_t* head, size_t size)
{
    if (size < 27)
        return TagFileFormat::None;
    // Byte 26 counts the segment table's entries, one byte each. With one entry the packet starts
    // at 28, so OpusHead is found only when at least 36 bytes are given.
    const size_t packet = 27 + size_t(head[26]);
    if (StartsWith(head, size, packet, "\x01vorbis", 7))
        return TagFileFormat::Vorbis;
    if (StartsWith(head, size, packet, "OpusHead", 8))
        return TagFileFormat::Opus;
    // The literal is in two pieces because F is a hex digit: joined, the escape would swallow the
    // F of FLAC.
    if (StartsWith(head, size, packet,
            "\x7F"
            "FLAC",
            5))
        return TagFileFormat::OggFlac;
    if (StartsWith(head, size, packet, "Speex   ", 8))
        return TagFileFormat::Speex;
    return TagFileFormat::None;
}

struct Signature {
    size_t at;
    const char* bytes;
    // Stored because the ASF GUID holds a zero byte, where strlen would stop.
    size_t length;
    TagFileFormat format;
};

// The ASF header object's GUID, 75B22630-668E-11CF-A6D9-00AA0062CE6C.
constexpr char asfHeader[] = "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C";

constexpr Signature signatures[] = {
    { 0, "fLaC", 4, TagFileFormat::Flac },
    { 4, "ftyp", 4, TagFileFormat::Mp4 },
    { 0, asfHeader, 16, TagFileFormat::Asf },
    { 0, "wvpk", 4, TagFileFormat::WavPack },
    { 0, "MAC ", 4, TagFileFormat::Ape },
    { 0, "MPCK", 4, TagFileFormat::Musepack },
    { 0, "MP+", 3, TagFileFormat::Musepack },
    { 0, "TTA1", 4, TagFileFormat::TrueAudio },
    { 8, "AIFF", 4, TagFileFormat::Aiff },
    { 8, "AIFC", 4, TagFileFormat::Aiff },
};

} // namespace

TagFileFormat SniffTagFile(const uint8_t* head, size_t size)
{
    if (StartsWith(head, size, 0, "OggS", 4))
        return SniffOgg(head, size);
    for (const Signature& s : signatures) {
        if (StartsWith(head, size, s.at, s.bytes, s.length)) {
            // An IFF file has FORM at 0, a four-byte size, then its type at 8; the type alone
            // could turn up there by chance.
            if (s.format == TagFileFormat::Aiff && !StartsWith(head, size, 0, "FORM", 4))
                continue;
            return s.format;
        }
    }
    return TagFileFormat::None;
}

const char* TagFileFormatName(TagFileFormat format)
{
    switch (format) {
    case TagFileFormat::Flac:
        return "flac";
    case TagFileFormat::OggFlac:
        return "oggflac";
    case TagFileFormat::Vorbis:
        return "vorbis";
    case TagFileFormat::Opus:
        return "opus";
    case TagFileFormat::Speex:
        return "speex";
    case TagFileFormat::Mp4:
        return "mp4";
    case TagFileFormat::Asf:
        return "wma";
    case TagFileFormat::WavPack:
        return "wavpack";
    case TagFileFormat::Ape:
        return "ape";
    case TagFileFormat::Musepack:
        return "musepack";
    case TagFileFormat::TrueAudio:
        return "tta";
    case TagFileFormat::Aiff:
        return "aiff";
    case TagFileFormat::None:
        break;
    }
    return "none";
}

} // namespace kiv
