/*
 * Turns what the media code finds out about a file or a folder into one JSON object on a single
 * line. ProbeFileJson opens the file, reads its format and tags, and joins the results through
 * Number, Text and Flag, which all end in Field, with JsonString escaping the strings.
 * ProbeArtJson does the same for the picture chosen for a folder.
 */
#include "ProbeJson.h"

#include "media/ArtFiles.h"
#include "media/ArtPicture.h"
#include "media/MediaFile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace kiv::probe {

std::string JsonString(std::string_view utf8)
{
    std::string out = "\"";
    // The unsigned type matters: where plain char is signed, the bytes of a UTF-8 sequence would
    // be negative, pass the test for c < 0x20 and be escaped one by one.
    for (unsigned char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

namespace {

// value is inserted as it stands, so it must already be valid JSON, and key must need no escaping.
std::string Field(const char* key, std::string value)
{
    return std::string("\"") + key + "\":" + value;
}
std::string Number(const char* key, long long value)
{
    return Field(key, std::to_string(value));
}
std::string Text(const char* key, const WideString& value)
{
    return Field(key, JsonString(Utf8(value)));
}
std::string Flag(const char* key, bool value)
{
    return Field(key, value ? "true" : "false");
}

const char* KindName(const MediaFile& media)
{
    switch (media.Kind()) {
    // A tag file is reported under the name of its tag format, the other kinds under a fixed name.
    case MediaTagFile:
        return TagFileFormatName(media.TagFormat());
    case MediaAdts:
        return "aac";
    case MediaMpeg:
        return "mpeg";
    case MediaWave:
        return "wave";
    default:
        return "none";
    }
}

// The picture the tag reader would write, measured by letting it write one
// into a private temporary file.
bool ReadTagsWithPictureSize(MediaFile& media, TrackInfo& info, long long& pictureBytes)
{
    pictureBytes = 0;
    std::error_code error;
    // mkstemp replaces the six X characters in place, so name points into a writable string that
    // has to live until the file is unlinked.
    std::string pattern = (std::filesystem::temp_directory_path(error) / "kiv-probe-picture-XXXXXX").string();
    char* name = pattern.data();
    int fd = ::mkstemp(name);
    // Without a temporary file the tags are still read, only without a picture, and pictureBytes
    // stays 0.
    if (fd < 0)
        return media.ReadTags(info, nullptr);
    ::close(fd);
    const WideString picture = Wide(name);
    const bool found = media.ReadTags(info, &picture);
    struct stat written;
    // mkstemp creates the file empty, so the size stays 0 when no picture is written into it.
    if (::stat(name, &written) == 0)
        pictureBytes = written.st_size;
    ::unlink(name);
    return found;
}

} // namespace

std::string ProbeFileJson(const WideString& path)
{
    MediaFile media;
    media.Open(path);
    const AudioFormat& f = media.Format();
    const int32_t durationMs = media.GetDurationMs();
    TrackInfo info;
    long long pictureBytes = 0;
    // This has to come before the line is put together, as it fills both info and pictureBytes.
    const bool tagFound = ReadTagsWithPictureSize(media, info, pictureBytes);
    std::string line = "{" + Text("path", path) + "," + Field("kind", JsonString(KindName(media))) + ","
        + Number("version", f.version) + "," + Number("layer", f.layer) + "," + Number("channels", f.channels) + ","
        + Number("sampleRate", f.sampleRate) + "," + Number("bitrate", f.bitrate) + ","
        + Number("frameLength", f.frameLength) + "," + Number("samplesPerFrame", f.samplesPerFrame) + ","
        + Number("totalSamples", media.TotalSamples()) + "," + Number("durationMs", durationMs) + ","
        + Flag("tagFound", tagFound) + "," + Text("title", info.title) + "," + Text("artist", info.artist) + ","
        + Text("album", info.album) + "," + Number("year", info.year) + "," + Number("track", info.trackNumber) + ","
        + Number("pictureBytes", pictureBytes) + "," + Text("replayGainTrackGain", info.trackGain) + ","
        + Text("replayGainTrackPeak", info.trackPeak) + "," + Text("replayGainAlbumGain", info.albumGain) + ","
        + Text("replayGainAlbumPeak", info.albumPeak) + "}";
    // Closing waits until the line is complete, because building it still asks media for its kind
    // and its sample total.
    media.Close();
    return line;
}

std::string ProbeArtJson(const WideString& folder)
{
    // The player's own embedded-picture file, in its program folder.
    const ArtChoice choice = FindArtPicture(folder, NowPlayingPictureFile());
    return "{" + Text("folder", folder) + "," + Text("picture", choice.path) + "," + Flag("fallback", choice.fallback)
        + "}";
}

} // namespace kiv::probe
