#pragma once

#include "base/Text.h"
#include "media/AudioFormat.h"
#include "media/LockedFile.h"
#include "media/TrackInfo.h"
#include "media/WaveConversion.h"
#include "media/WaveFormat.h"
#include "platform/tags/TagFile.h"

#include <cstdint>
#include <vector>

namespace kiv {

// The one inspector of audio files: learns an MPEG or WAVE file's format and
// length from its headers (it never decodes audio) and reads its tags. Files
// of the other formats (FLAC, Ogg, Opus, MP4, WMA, ...) are told by their
// first bytes and read by the tag library, once per Open. Each use is a
// short sequence: Open, then GetDurationMs and ReadTags, then Close.
class MediaFile {
public:
    MediaFile() = default;
    MediaFile(const MediaFile&) = delete;
    MediaFile& operator=(const MediaFile&) = delete;

    // Closes whatever was open, then tries the tag library's formats, the
    // MPEG route and the WAVE route.
    // When both fail but the file exists its path stays stored, so ReadTags
    // still reads the file's tags.
    bool Open(WideView path);
    void Close();

    // 0 when nothing is open.
    int32_t GetDurationMs();
    // Reads the tags of the file last given to Open; with a picture path,
    // an embedded picture is written there. True when a tag was found.
    bool ReadTags(TrackInfo& info, const WideString* picturePath);

    const WideString& Path() const { return path; }
    MediaKind Kind() const { return MediaKind(kind); }
    // Which format the tag library read; None unless Kind is MediaTagFile.
    TagFileFormat TagFormat() const { return tagFormat; }
    const AudioFormat& Format() const { return format; }
    int32_t TotalSamples() const { return totalSamples; }
    uint64_t DataStart() const { return dataStart; }
    uint32_t DataSize() const { return dataSize; }

private:
    bool OpenWaveStream();
    bool OpenTagFile();
    bool ReadTagFileTags(TrackInfo& info, const WideString* picturePath);

    LockedFile file;
    WideString path;
    int32_t totalSamples = 0;
    AudioFormat format;
    uint32_t kind = MediaNone;
    ReentrantLock objectLock;
    ConversionStream conversionStream;
    std::vector<uint8_t> sourceFormat;
    WaveFormatEx targetFormat;
    uint64_t dataStart = 0;
    uint32_t dataSize = 0;
    TagFileFormat tagFormat = TagFileFormat::None;
    TagFileInfo tagInfo;
    int32_t tagDurationMs = 0;
};

} // namespace kiv
