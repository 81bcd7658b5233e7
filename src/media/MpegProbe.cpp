/*
 * Decides from the opening bytes whether a file is MPEG audio. The path overload opens the file
 * and hands it to the handle overload, which reads one block, rewinds and lets IsMpegAudioStart
 * judge the bytes.
 */
#include "media/MpegProbe.h"

#include "media/LockedFile.h"
#include "media/MpegFrame.h"

#include <cstring>

namespace kiv {

bool IsMpegAudioStart(const uint8_t* bytes, size_t n)
{
    if (n < 4)
        return false;
    if (!std::memcmp(bytes, "ID3", 3))
        return true;
    if (!std::memcmp(bytes, "RIFF", 4)) {
        if (n >= 12 && !std::memcmp(bytes + 8, "RMP3", 4))
            return true;
        if (n >= 12 && !std::memcmp(bytes + 8, "WAVE", 4) && n >= 16 && !std::memcmp(bytes + 12, "fmt ", 4)
            && n >= 22) {
            // The format tag is the little-endian word at offset 20, hence the check for 22 bytes.
            const uint32_t tag = bytes[20] | uint32_t(bytes[21]) << 8;
            return tag == 0x55 || tag == 0x50;
        }
        // Any other RIFF file stops here, since its sample data could imitate a frame header.
        return false;
    }
    for (size_t i = 0; i + 4 < n; ++i) {
        if (!LooksLikeFrameStart(bytes + i))
            continue;
        AudioFormat first;
        if (!DecodeFrameHeader(ReadBigEndian32(bytes + i), first))
            continue;
        // The next header must lie inside the buffer too: a 417-byte frame at 0 is confirmed by
        // the header at 417.
        const size_t j = i + size_t(first.frameLength);
        AudioFormat second;
        if (j + 4 < n && DecodeFrameHeader(ReadBigEndian32(bytes + j), second) && second.version == first.version
            && second.layer == first.layer && second.sampleRate == first.sampleRate)
            return true;
    }
    return false;
}

bool IsMpegAudioFile(LockedFile& file)
{
    uint8_t start[4096];
    uint32_t count = 0;
    const bool read = file.Seek(0, SeekOrigin::Begin) == 0 && file.Read(start, sizeof start, count);
    file.Seek(0, SeekOrigin::Begin);
    return read && IsMpegAudioStart(start, count);
}

bool IsMpegAudioFile(WideView path)
{
    LockedFile file;
    return file.Open(path) && IsMpegAudioFile(file);
}

} // namespace kiv
