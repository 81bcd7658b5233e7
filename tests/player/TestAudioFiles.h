#pragma once

#include <string>

namespace kiv::test {

// A fresh folder for one test, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return path; }
    std::string File(const std::string& name) const { return path + "/" + name; }

private:
    std::string path;
};

// A 16-bit mono RIFF WAVE of a 440 Hz tone. With claimedSeconds above
// seconds the header lies about the length, as a truncated copy would.
void WriteWav(const std::string& path, double seconds, double claimedSeconds = 0);
void WriteBytes(const std::string& path, const std::string& bytes);
// Appends an ID3v1 tag (texts of at most 30 bytes).
void AppendId3v1(
    const std::string& path, const std::string& title, const std::string& artist, const std::string& album);
std::string ReadBytes(const std::string& path);
// Encodes a WAV as a tagged MP3 with lame; false when lame is not there.
bool EncodeMp3(const std::string& wav, const std::string& mp3, const std::string& title, const std::string& artist,
    const std::string& album);
// Encodes a second of tone as WMA (WMAv2 in ASF) with gst-launch-1.0; false
// when that or the encoder is not there.
bool EncodeWma(const std::string& wma);

} // namespace kiv::test
