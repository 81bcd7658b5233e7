// kiv-demo-library DIR: writes a small music library of synthesized tracks
// (MP3 CBR and VBR with a Xing frame, MP2, WAV, WMA, FLAC, Ogg Vorbis, Opus,
// AAC in MP4) with ID3v2.2, v2.3, v2.4 and ID3v1 tags, the other formats'
// own tags, Japanese tags, and every kind of album art the player looks
// for, the same bytes every run. The encoders are Debian's lame and twolame,
// GStreamer's libav plugin for WMA, flac, oggenc, opusenc and ffmpeg; an
// album whose encoder is missing is left out.
#include "CoverArt.h"
#include "DemoAlbums.h"
#include "Encoders.h"
#include "NativeEncoders.h"
#include "TagWriter.h"
#include "ToneWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using namespace kiv::demo;

namespace {

ByteBlock ReadBytes(const fs::path& path)
{
    // A file that cannot be opened reads as an empty block, not as an error.
    std::ifstream in(path, std::ios::binary);
    return ByteBlock(std::istreambuf_iterator<char>(in), {});
}

// What to install where an album's encoder is missing; null for the
// encoders every library needs.
const char* OptionalEncoder(Codec codec)
{
    // In main, a null result also makes a failed first track an error, where a text makes it a
    // reason to leave out the album.
    switch (codec) {
    case Codec::Wma:
        return "no WMA encoder (gst-launch-1.0 with avenc_wmav2 and avmux_asf, from gstreamer1.0-tools and "
               "gstreamer1.0-libav)";
    case Codec::Flac:
        return "no FLAC encoder (flac, from the flac package)";
    case Codec::Vorbis:
        return "no Ogg Vorbis encoder (oggenc, from vorbis-tools)";
    case Codec::Opus:
        return "no Opus encoder (opusenc, from opus-tools)";
    case Codec::Aac:
        return "no AAC encoder (ffmpeg)";
    default:
        return nullptr;
    }
}

// wave, cover and out are in the same folder.
bool Encode(const Album& album, const Track& track, const fs::path& wave, const fs::path& cover, int coverSize,
    const fs::path& out)
{
    // The native encoders and the WMA one use these plain names inside job.folder; the MP3 and MP2
    // encoders get the full paths.
    const NativeJob job { wave.parent_path().string(), wave.filename().string(), cover.filename().string(), coverSize,
        out.filename().string() };
    const TagText text { track.title, album.artist, album.album, track.track, album.year };
    // text goes only to the encoders in this first switch, which tag the file as they write it.
    // The second switch passes no tags on.
    switch (album.codec) {
    case Codec::Flac:
        return EncodeFlac(job, text);
    case Codec::Vorbis:
        return EncodeVorbis(job, text);
    case Codec::Opus:
        return EncodeOpus(job, text);
    case Codec::Aac:
        return EncodeAac(job, text);
    default:
        break;
    }
    switch (album.codec) {
    case Codec::Mp3Cbr:
        return EncodeMp3Cbr(wave, out);
    case Codec::Mp3Vbr:
        return EncodeMp3Vbr(wave, out);
    case Codec::Mp2:
        return EncodeMp2(wave, out);
    case Codec::Wma:
        return EncodeWma(job.folder, job.wave, job.out);
    default:
        break;
    }
    // The codecs not handled above keep the wave as it is. Overwriting is needed because out is
    // the same work file for every track, and the error code makes a failed copy return false
    // instead of throwing.
    std::error_code error;
    return fs::copy_file(wave, out, fs::copy_options::overwrite_existing, error);
}

// Puts an ID3v2 tag in front of the audio and an ID3v1 tag behind it, where readers look for each.
// V23WithV1 gets both and V1Only just the one at the end; a kind named in neither place leaves the
// audio unchanged. The picture can only go into an ID3v2 tag.
ByteBlock Tagged(const Album& album, const Track& track, const ByteBlock& audio, const ByteBlock* picture)
{
    TagText text { track.title, album.artist, album.album, track.track, album.year };
    ByteBlock file;
    switch (album.tag) {
    case TagKind::V22:
        file = MakeId3v2Tag(2, text, picture);
        break;
    case TagKind::V23WithV1:
        file = MakeId3v2Tag(3, text, picture);
        break;
    case TagKind::V24:
        file = MakeId3v2Tag(4, text, picture);
        break;
    default:
        break;
    }
    file.insert(file.end(), audio.begin(), audio.end());
    if (album.tag == TagKind::V23WithV1 || album.tag == TagKind::V1Only) {
        ByteBlock v1 = MakeId3v1Tag(text);
        file.insert(file.end(), v1.begin(), v1.end());
    }
    return file;
}

bool WriteArt(const Album& album, const fs::path& folder)
{
    switch (album.art) {
    case Art::CoverJpg:
        return WriteBytes(folder / "cover.jpg", DrawCoverJpeg(320, album.hue, 0));
    case Art::FolderJpg:
        return WriteBytes(folder / "folder.jpg", DrawCoverJpeg(320, album.hue, 1));
    case Art::FolderJpgUpper:
        return WriteBytes(folder / "Folder.JPG", DrawCoverJpeg(320, album.hue, 1));
    case Art::AlbumArtLarge:
        // The small picture is tried only once the large one is written, and both must succeed.
        return WriteBytes(folder / albumArtLarge, DrawCoverJpeg(300, album.hue, 2))
            && WriteBytes(folder / albumArtSmall, DrawCoverJpeg(75, album.hue + 90, 0));
    // The other kinds of art need no file beside the tracks, so there is nothing that could fail.
    default:
        return true;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The exit code is 2 for wrong usage, 1 when something failed and 0 otherwise, even if albums
    // were left out for want of an optional encoder.
    if (argc != 2) {
        std::fprintf(stderr, "usage: kiv-demo-library DIR\n");
        return 2;
    }
    const fs::path root = argv[1];
    const fs::path work = root / ".kiv-demo-work";
    std::error_code error;
    // This makes root as well, since work lies inside it. Folders that exist already are no error.
    fs::create_directories(work, error);
    if (error) {
        std::fprintf(stderr, "kiv-demo-library: cannot create %s: %s\n", work.c_str(), error.message().c_str());
        return 1;
    }
    int tracks = 0;
    int written = 0;
    bool ok = true;
    // Takes an album's tracks one by one through the same work files: the tone is written,
    // encoded, read back, tagged if need be and saved in the album's folder. The counters, ok and
    // error are shared by all albums.
    auto writeAlbum = [&](const Album& album) {
        const fs::path folder = root / album.folder;
        // Becomes true with the first track that encodes, so an album whose encoder is missing
        // leaves no empty folder behind.
        bool folderMade = false;
        // Encode passes this number on as the cover's size, so the cover must be drawn at the same
        // size.
        constexpr int embeddedSize = 240;
        const ByteBlock cover = DrawCoverJpeg(embeddedSize, album.hue, 0);
        const bool embedded = album.art == Art::Embedded;
        // The native encoders read the cover from a file and tag it themselves.
        const bool native = album.tag == TagKind::Native;
        const fs::path coverFile = work / "cover.jpg";
        // Without this file the native encoders have no cover to embed, so the whole album is
        // skipped and counted as a failure.
        if (native && !WriteBytes(coverFile.string(), cover)) {
            ok = false;
            return;
        }
        for (const Track& track : album.tracks) {
            const fs::path wave = work / "tone.wav";
            const fs::path encoded = work / "encoded";
            if (WriteToneWave(wave.string(), track.seconds, track.frequency, sampleRate) < 0
                || !Encode(album, track, wave, coverFile, embeddedSize, encoded)) {
                // With an optional codec, a failure on the first track is taken as a missing
                // encoder: the album is left out and ok stays as it was. Once a track has been
                // encoded the encoder must be there, so a later failure counts as an error.
                if (OptionalEncoder(album.codec) && !folderMade) {
                    std::fprintf(
                        stderr, "kiv-demo-library: leaving out %s: %s\n", album.folder, OptionalEncoder(album.codec));
                    break;
                }
                std::fprintf(stderr,
                    "kiv-demo-library: could not make %s (are lame, twolame and gst-launch-1.0 installed?)\n",
                    track.file);
                ok = false;
                // One failed track does not keep the others from being made.
                continue;
            }
            if (!folderMade) {
                fs::create_directories(folder, error);
                // ok comes last so that an earlier failure does not stop WriteArt from running;
                // the art is skipped only when the folder could not be made.
                ok = !error && WriteArt(album, folder) && ok;
                folderMade = true;
                ++written;
            }
            const ByteBlock audio = ReadBytes(encoded);
            // Native files already hold their tags and cover and are saved as they are. Again the
            // write comes before ok, so it runs even after an earlier failure.
            ok = WriteBytes((folder / track.file).string(),
                     native ? audio : Tagged(album, track, audio, embedded ? &cover : nullptr))
                && ok;
            ++tracks;
        }
    };
    for (const Album& album : albums)
        writeAlbum(album);
    for (const Album& album : moreAlbums)
        writeAlbum(album);
    // The work folder is removed after failures too, and an error in doing so does not change the
    // exit code.
    fs::remove_all(work, error);
    std::printf("kiv-demo-library: %d tracks in %d albums in %s\n", tracks, written, root.c_str());
    return ok ? 0 : 1;
}
