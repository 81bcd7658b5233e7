#include "media/MediaFile.h"

#include "base/Log.h"
#include "media/AdtsStream.h"
#include "media/Id3Frames.h"
#include "media/MpegProbe.h"
#include "media/MpegStream.h"
#include "media/TagReader.h"
#include "media/WaveReader.h"
#include "platform/files/Files.h"

#include <cstring>

namespace kiv {

namespace {

// The format the tag library reads, told by the first bytes, or by those
// after a leading ID3v2 tag (some FLAC and APE files carry one). Read
// through the file's read-ahead block, which the MPEG route reads next.
TagFileFormat SniffTagFileAt(LockedFile& file, int64_t& dataStart)
{
    uint8_t head[tagFileSniffSize];
    uint32_t got = 0;
    TagFileFormat format = TagFileFormat::None;
    dataStart = 0;
    if (file.Seek(0, SeekOrigin::Begin) == 0 && file.Read(head, sizeof head, got) && got > 0) {
        if (got >= 10 && std::memcmp(head, "ID3", 3) == 0 && head[3] <= 4) {
            dataStart = 10 + int64_t(Id3TagSize(head)) + ((head[5] & 0x10) ? 10 : 0);
            got = 0;
            if (file.Seek(dataStart, SeekOrigin::Begin) != dataStart || !file.Read(head, sizeof head, got))
                got = 0;
        }
        format = SniffTagFile(head, got);
    }
    file.Seek(0, SeekOrigin::Begin);
    return format;
}

void KeepText(WideString& field, const WideString& text)
{
    if (text.empty())
        return;
    field = text;
    CutUtf16(field, TrackInfo::textCapacity - 1);
}

} // namespace

bool MediaFile::Open(WideView newPath)
{
    LockGuard guard(objectLock);
    Close();
    // The probe runs on the handle the routes use: one open per file, and
    // the probe's read also serves the frame search.
    if (!file.Open(newPath))
        return false;
    path = newPath;
    // The tag library's formats and raw AAC, told by their first bytes.
    if (OpenTagFile())
        return true;
    if (tagFormat != TagFileFormat::None) {
        // Its first bytes name a format, but the library cannot read it;
        // whatever sync pattern the MPEG search would find in it is noise.
        LogMessage("media: %s: not a readable %s file", Utf8(path).c_str(), TagFileFormatName(tagFormat));
        file.Close();
        return false;
    }
    if (IsMpegAudioFile(file)) {
        if (EstimateMpegStream(file, format, totalSamples)) {
            kind = MediaMpeg;
            return true;
        }
        format = {};
        totalSamples = 0;
    }
    return OpenWaveStream();
}

bool MediaFile::OpenWaveStream()
{
    WaveStream stream;
    if (!ReadWaveStream(file, stream)) {
        file.Close();
        return false;
    }
    sourceFormat = std::move(stream.sourceFormat);
    targetFormat = stream.targetFormat;
    conversionStream = stream.conversion;
    dataStart = stream.dataStart;
    dataSize = stream.dataSize;
    totalSamples = stream.totalSamples;
    format = stream.format;
    kind = MediaWave;
    return true;
}

bool MediaFile::OpenTagFile()
{
    int64_t audioStart = 0;
    tagFormat = SniffTagFileAt(file, audioStart);
    if (tagFormat == TagFileFormat::None) {
        if (!EstimateAdtsStream(file, audioStart, format, totalSamples))
            return false;
        kind = MediaAdts;
        return true;
    }
    tagInfo = {};
    if (!ReadTagFile(file.Handle(), tagFormat, tagInfo, nullptr))
        return false;
    tagDurationMs = tagInfo.durationMs > 0 ? tagInfo.durationMs : 0;
    format.channels = tagInfo.channels;
    format.sampleRate = tagInfo.sampleRate;
    format.bitrate = tagInfo.bitrate;
    totalSamples = int32_t(int64_t(tagDurationMs) * (tagInfo.sampleRate > 0 ? tagInfo.sampleRate : 0) / 1000);
    kind = MediaTagFile;
    return true;
}

bool MediaFile::ReadTagFileTags(TrackInfo& info, const WideString* picturePath)
{
    KeepText(info.title, tagInfo.title);
    KeepText(info.artist, tagInfo.artist);
    KeepText(info.album, tagInfo.album);
    if (tagInfo.year)
        info.year = tagInfo.year;
    if (tagInfo.trackNumber)
        info.trackNumber = tagInfo.trackNumber;
    // The picture is read only when asked for: the lists never want it.
    if (picturePath && !picturePath->empty()) {
        TagFileInfo again;
        std::vector<uint8_t> picture;
        if (ReadTagFile(file.Handle(), tagFormat, again, &picture) && !picture.empty()) {
            FileHandle out = CreateFileForWriting(*picturePath);
            if (out != InvalidFileHandle) {
                if (!WriteFile(out, picture.data(), picture.size()))
                    LogMessage("media: could not write the picture of %s", Utf8(path).c_str());
                CloseFile(out);
            }
        }
    }
    return tagInfo.tagFound;
}

void MediaFile::Close()
{
    LockGuard guard(objectLock);
    file.Close();
    CloseConversionStream(conversionStream);
    sourceFormat.clear();
    sourceFormat.shrink_to_fit();
    targetFormat = {};
    dataStart = 0;
    dataSize = 0;
    format = {};
    totalSamples = 0;
    kind = MediaNone;
    tagFormat = TagFileFormat::None;
    tagInfo = {};
    tagDurationMs = 0;
    path.clear();
}

int32_t MediaFile::GetDurationMs()
{
    if (kind == MediaTagFile)
        return tagDurationMs;
    if (kind == MediaNone || format.sampleRate <= 0)
        return 0;
    return int32_t(double(totalSamples) / format.sampleRate * 1000.0);
}

bool MediaFile::ReadTags(TrackInfo& info, const WideString* picturePath)
{
    if (path.empty())
        return false;
    if (kind == MediaTagFile)
        return ReadTagFileTags(info, picturePath);
    return ReadId3Tags(path, info, picturePath);
}

} // namespace kiv
