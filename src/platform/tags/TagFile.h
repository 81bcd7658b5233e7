#pragma once

#include "base/Text.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The tag library behind a small interface: the formats whose tags and
// lengths kiv does not read itself (FLAC, Ogg, Opus, MP4, ASF, WavPack, APE,
// Musepack, ...) are read here, from an open file or from memory. The format
// is told by the file's first bytes, never by its name.
namespace kiv {

enum class TagFileFormat : uint8_t {
    None,
    Flac,
    OggFlac,
    Vorbis,
    Opus,
    Speex,
    Mp4,
    Asf,
    WavPack,
    Ape,
    Musepack,
    TrueAudio,
    Aiff,
};

// How many leading bytes SniffTagFile wants to see; fewer will do for a short file.
constexpr size_t tagFileSniffSize = 64;

// The format whose signature the bytes start with; None for anything else
// (MPEG and WAVE files included: kiv's own readers take those).
TagFileFormat SniffTagFile(const uint8_t* head, size_t size);

// The short lower-case name of a format ("flac", "vorbis", "opus", "mp4",
// "wma", ...); "none" for None.
const char* TagFileFormatName(TagFileFormat format);

// What the library read. Texts are cut to the caller's capacity later.
struct TagFileInfo {
    int32_t durationMs = 0;
    int32_t sampleRate = 0;
    int32_t channels = 0;
    int32_t bitrate = 0; // kbit/s
    bool tagFound = false; // a tag with a title, artist, album, year or track number
    WideString title;
    WideString artist;
    WideString album;
    uint32_t year = 0;
    uint32_t trackNumber = 0;
};

// No embedded picture larger than this is handed out; real covers are far smaller.
constexpr size_t maxTagPictureSize = size_t(32) << 20;

// Reads the format, length and tags of the file open as `file` (read with
// pread; its position does not matter). With a picture buffer, the front
// cover (else the first picture) is copied there; it stays empty when the
// file has none. False when the bytes are not a file of that format or the
// library cannot parse them (the caller, who knows the file's name, logs it).
bool ReadTagFile(int file, TagFileFormat format, TagFileInfo& info, std::vector<uint8_t>* picture);

// The same on a whole file image in memory.
bool ReadTagFileMemory(
    const uint8_t* data, size_t size, TagFileFormat format, TagFileInfo& info, std::vector<uint8_t>* picture);

} // namespace kiv
