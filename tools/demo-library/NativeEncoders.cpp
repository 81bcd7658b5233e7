/*
 * Encodes a wave file to FLAC, Ogg Vorbis, Opus or AAC in one run of an outside program that also
 * writes the tags and the cover. The programs run inside job.folder, so the files are passed as
 * plain names. Only the Vorbis path builds the picture block itself: it reads the JPEG, lays out
 * the block and hands it over as a base64 comment.
 */
#include "NativeEncoders.h"

#include "Encoders.h"

#include <fstream>
#include <iterator>

namespace kiv::demo {

namespace {

// Numbers in a picture block are big-endian: 24 goes out as 00 00 00 18.
void PutBig32(ByteBlock& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

std::string Base64(const ByteBlock& bytes)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Three bytes become four digits, and "=" fills up a short last group. The single byte 0x4D
    // gives n = 0x4D0000, so digits 19 and 16 and then two pads: "TQ==".
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t n = uint32_t(bytes[i]) << 16 | (i + 1 < bytes.size() ? uint32_t(bytes[i + 1]) << 8 : 0)
            | (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += digits[n >> 18 & 63];
        out += digits[n >> 12 & 63];
        out += i + 1 < bytes.size() ? digits[n >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? digits[n & 63] : '=';
    }
    return out;
}

ByteBlock ReadWhole(const std::string& path)
{
    // A file that cannot be opened gives an empty block, not an error.
    std::ifstream in(path, std::ios::binary);
    return ByteBlock(std::istreambuf_iterator<char>(in), {});
}

// oggenc and opusenc pick a random stream serial number; a fixed one makes
// the same bytes every run.
constexpr const char* streamSerial = "20260101";

} // namespace

std::string PictureBlockComment(const ByteBlock& jpeg, int size)
{
    const std::string mime = "image/jpeg";
    ByteBlock block;
    PutBig32(block, 3); // front cover
    PutBig32(block, uint32_t(mime.size()));
    block.insert(block.end(), mime.begin(), mime.end());
    PutBig32(block, 0); // no description
    // Width, then height. Both come from the caller and are not checked against the JPEG, so size
    // must be the size it was drawn at.
    PutBig32(block, uint32_t(size));
    PutBig32(block, uint32_t(size));
    // Colour depth in bits per pixel, followed by a palette size of 0, as a JPEG has no palette.
    PutBig32(block, 24);
    PutBig32(block, 0);
    PutBig32(block, uint32_t(jpeg.size()));
    block.insert(block.end(), jpeg.begin(), jpeg.end());
    return "METADATA_BLOCK_PICTURE=" + Base64(block);
}

bool EncodeFlac(const NativeJob& job, const TagText& text)
{
    // The picture argument is type|MIME|description|dimensions|file; flac works out the empty MIME
    // type and dimensions from the file. --force lets it replace the output of an earlier run.
    return RunProgramIn(job.folder,
        { "flac", "--silent", "--force", "-8", "-T", "TITLE=" + text.title, "-T", "ARTIST=" + text.artist, "-T",
            "ALBUM=" + text.album, "-T", "TRACKNUMBER=" + std::to_string(text.track), "-T",
            "DATE=" + std::to_string(text.year), "--picture=3||||" + job.cover, "-o", job.out, job.wave });
}

bool EncodeVorbis(const NativeJob& job, const TagText& text)
{
    // The whole picture travels as one command-line argument and grows by a third in base64 (30000
    // bytes become 40000 characters), so the cover has to stay within the system's argument limit.
    const std::string picture = PictureBlockComment(ReadWhole(job.folder + "/" + job.cover), job.coverSize);
    return RunProgramIn(job.folder,
        { "oggenc", "--quiet", "--serial", streamSerial, "-q", "4", "-t", text.title, "-a", text.artist, "-l",
            text.album, "-N", std::to_string(text.track), "-d", std::to_string(text.year), "-c", picture, "-o", job.out,
            job.wave });
}

bool EncodeOpus(const NativeJob& job, const TagText& text)
{
    return RunProgramIn(job.folder,
        { "opusenc", "--quiet", "--serial", streamSerial, "--bitrate", "96", "--title", text.title, "--artist",
            text.artist, "--album", text.album, "--tracknumber", std::to_string(text.track), "--date",
            std::to_string(text.year), "--picture", "3||||" + job.cover, job.wave, job.out });
}

// Input 0 supplies the audio and input 1 the cover, which is copied without re-encoding. "-f ipod"
// names the container, so job.out needs no extension.
bool EncodeAac(const NativeJob& job, const TagText& text)
{
    // Bit-exact: no encoder version or creation time in the file.
    return RunProgramIn(job.folder,
        { "ffmpeg", "-nostdin", "-v", "error", "-y", "-i", "file:" + job.wave, "-i", "file:" + job.cover, "-map", "0:a",
            "-map", "1:v", "-c:a", "aac", "-b:a", "128k", "-c:v", "copy", "-disposition:v", "attached_pic",
            "-map_metadata", "-1", "-metadata", "title=" + text.title, "-metadata", "artist=" + text.artist,
            "-metadata", "album=" + text.album, "-metadata", "track=" + std::to_string(text.track), "-metadata",
            "date=" + std::to_string(text.year), "-fflags", "+bitexact", "-flags:a", "+bitexact", "-f", "ipod",
            "file:" + job.out });
}

} // namespace kiv::demo
