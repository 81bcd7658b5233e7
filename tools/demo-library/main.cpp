// kiv-demo-library DIR: writes a small music library of synthesized tracks
// (MP3 CBR and VBR with a Xing frame, MP2, WAV, WMA) with ID3v2.2, v2.3, v2.4
// and ID3v1 tags and every kind of album art the player looks for, the same
// bytes every run. The encoders are Debian's lame and twolame, and
// GStreamer's libav plugin for WMA; without that the WMA album is left out.
#include "CoverArt.h"
#include "DemoAlbums.h"
#include "Encoders.h"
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
    std::ifstream in(path, std::ios::binary);
    return ByteBlock(std::istreambuf_iterator<char>(in), {});
}

// wave and out are in the same folder.
bool Encode(Codec codec, const fs::path& wave, const fs::path& out)
{
    switch (codec) {
    case Codec::Mp3Cbr:
        return EncodeMp3Cbr(wave, out);
    case Codec::Mp3Vbr:
        return EncodeMp3Vbr(wave, out);
    case Codec::Mp2:
        return EncodeMp2(wave, out);
    case Codec::Wma:
        return EncodeWma(wave.parent_path().string(), wave.filename().string(), out.filename().string());
    case Codec::Wav:
        break;
    }
    std::error_code error;
    return fs::copy_file(wave, out, fs::copy_options::overwrite_existing, error);
}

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
    case Art::AlbumArtLarge:
        return WriteBytes(folder / albumArtLarge, DrawCoverJpeg(300, album.hue, 2))
            && WriteBytes(folder / albumArtSmall, DrawCoverJpeg(75, album.hue + 90, 0));
    default:
        return true;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kiv-demo-library DIR\n");
        return 2;
    }
    const fs::path root = argv[1];
    const fs::path work = root / ".kiv-demo-work";
    std::error_code error;
    fs::create_directories(work, error);
    if (error) {
        std::fprintf(stderr, "kiv-demo-library: cannot create %s: %s\n", work.c_str(), error.message().c_str());
        return 1;
    }
    int tracks = 0;
    int written = 0;
    bool ok = true;
    for (const Album& album : albums) {
        const fs::path folder = root / album.folder;
        bool folderMade = false;
        const ByteBlock cover = DrawCoverJpeg(240, album.hue, 0);
        const ByteBlock* picture = album.art == Art::Embedded ? &cover : nullptr;
        for (const Track& track : album.tracks) {
            const fs::path wave = work / "tone.wav";
            const fs::path encoded = work / "encoded";
            if (WriteToneWave(wave.string(), track.seconds, track.frequency, sampleRate) < 0
                || !Encode(album.codec, wave, encoded)) {
                if (album.codec == Codec::Wma && !folderMade) {
                    std::fprintf(stderr,
                        "kiv-demo-library: leaving out %s: no WMA encoder (gst-launch-1.0 with avenc_wmav2 and "
                        "avmux_asf, from gstreamer1.0-tools and gstreamer1.0-libav)\n",
                        album.folder);
                    break;
                }
                std::fprintf(stderr,
                    "kiv-demo-library: could not make %s (are lame, twolame and gst-launch-1.0 installed?)\n",
                    track.file);
                ok = false;
                continue;
            }
            if (!folderMade) {
                fs::create_directories(folder, error);
                ok = !error && WriteArt(album, folder) && ok;
                folderMade = true;
                ++written;
            }
            ok = WriteBytes((folder / track.file).string(), Tagged(album, track, ReadBytes(encoded), picture)) && ok;
            ++tracks;
        }
    }
    fs::remove_all(work, error);
    std::printf("kiv-demo-library: %d tracks in %d albums in %s\n", tracks, written, root.c_str());
    return ok ? 0 : 1;
}
