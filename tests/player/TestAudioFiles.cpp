/*
 * Makes the audio files the tests play. The WAV and the tag are built as bytes in memory and then
 * written out, while MP3 and WMA come from command-line encoders whose exit code becomes the
 * result. WriteBytes replaces a file and AppendId3v1 adds to its end, so the tag has to come
 * second.
 */
#include "TestAudioFiles.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace kiv::test {

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kiv-player-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs a writable copy ending in a null.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        std::abort();
    path = buffer.data();
}

TempFolder::~TempFolder()
{
    // With an error code remove_all reports failure instead of throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

namespace {
// Lowest byte first, as RIFF wants: 22050 (0x5622) in four bytes becomes 22 56 00 00.
void PutLe(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}
} // namespace

void WriteWav(const std::string& path, double seconds, double claimedSeconds)
{
    constexpr uint32_t rate = 22050;
    uint32_t samples = uint32_t(seconds * rate);
    // Two bytes per sample. One second claimed as ten writes 22050 samples under a header
    // promising 441000 bytes; the default 0 claims the true length.
    uint32_t claimedBytes = uint32_t((claimedSeconds > seconds ? claimedSeconds : seconds) * rate) * 2;
    std::string out = "RIFF";
    // 36 counts the header bytes after this field: 4 for "WAVE", 24 for the format chunk and 8 for
    // the data chunk's head.
    PutLe(out, 36 + claimedBytes, 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);
    PutLe(out, 1, 2); // PCM
    PutLe(out, 1, 2); // mono
    PutLe(out, rate, 4);
    PutLe(out, rate * 2, 4);
    PutLe(out, 2, 2);
    PutLe(out, 16, 2);
    out += "data";
    PutLe(out, claimedBytes, 4);
    for (uint32_t i = 0; i < samples; ++i) {
        auto sample = int16_t(std::lround(8000 * std::sin(2 * M_PI * 440 * i / rate)));
        PutLe(out, uint16_t(sample), 2);
    }
    WriteBytes(path, out);
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

void AppendId3v1(const std::string& path, const std::string& title, const std::string& artist, const std::string& album)
{
    auto field = [](const std::string& text, size_t size) {
        std::string out = text.substr(0, size);
        out.resize(size, '\0');
        return out;
    };
    // Readers look for the tag in the last 128 bytes, so each field is cut or padded to its width:
    // 3 + 30 + 30 + 30 + 4 + 30, plus the genre byte.
    std::string tag = "TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + "2026" + field("", 30);
    tag.push_back(char(255));
    std::ofstream(path, std::ios::binary | std::ios::app) << tag;
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

bool EncodeMp3(const std::string& wav, const std::string& mp3, const std::string& title, const std::string& artist,
    const std::string& album)
{
    if (std::system("command -v lame >/dev/null 2>&1") != 0)
        return false;
    // Every argument is the test's own text, without quotes of its own.
    std::string command = "lame --quiet -b 64 --tt '" + title + "' --ta '" + artist + "' --tl '" + album + "' '" + wav
        + "' '" + mp3 + "'";
    return std::system(command.c_str()) == 0;
}

bool EncodeWma(const std::string& wma)
{
    // At the source's default of 1024 samples a buffer, 43 buffers make 44032 samples, just under
    // a second.
    std::string command = "gst-launch-1.0 -q audiotestsrc num-buffers=43 ! audioconvert ! "
                          "audio/x-raw,rate=44100,channels=2 ! avenc_wmav2 ! avmux_asf ! filesink location='"
        + wma + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

} // namespace kiv::test
