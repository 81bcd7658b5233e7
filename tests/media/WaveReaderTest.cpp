/*
 * Builds RIFF files in memory, writes them out and opens them through MediaFile, checking which
 * route takes them: the wave reader, the MPEG reader or neither. One table holds the files with
 * the sample count, length and format expected of each. A file that fails to open must still
 * answer the same getters, with MediaNone and zeros.
 */
#include "media/MediaFile.h"

#include "MediaFixtures.h"

using namespace kiv;
using namespace kiv::test;

namespace {

class WaveRoute : public TempFolder { };

// Adds no pad byte, so an odd-sized body leaves whatever follows it at an odd offset.
Bytes Chunk(std::string_view id, const Bytes& body)
{
    return B(id) + Le32(uint32_t(body.size())) + body;
}

Bytes Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint32_t avgBytes, uint16_t blockAlign, uint16_t bits,
    const Bytes& extra = {})
{
    return Le16(tag) + Le16(channels) + Le32(rate) + Le32(avgBytes) + Le16(blockAlign) + Le16(bits) + extra;
}

// The RIFF size leaves out its own 8-byte header but counts the 4 bytes of "WAVE", hence the + 4.
Bytes Riff(const Bytes& chunks)
{
    return B("RIFF") + Le32(uint32_t(chunks.size() + 4)) + B("WAVE") + chunks;
}

// WAVE_FORMAT_EXTENSIBLE's tail: valid bits, channel mask, sub-format GUID.
Bytes Extensible(uint16_t subFormat)
{
    // 22 is the number of bytes after this field: 2 + 4 + 16. The GUID's first two bytes carry the
    // format tag, so Extensible(1) stands for plain PCM.
    return Le16(22) + Le16(16) + Le32(3) + Le16(subFormat)
        + Bytes { 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71 };
}

// The numbers are 0 where the file does not open. On the MPEG route dataSize is 0 too, though the
// file has a data chunk.
struct WaveCase {
    const char* name;
    Bytes file;
    bool opens;
    MediaKind kind;
    int32_t totalSamples;
    int32_t durationMs;
    uint32_t dataSize;
    int32_t channels;
    int32_t sampleRate;
    int32_t bitrate;
};

} // namespace

TEST_F(WaveRoute, ChunkWalk)
{
    // 88200 bytes a second are 705.6 kbit/s, and the expected bitrate is cut to 705, not rounded.
    const Bytes pcmMono16 = Fmt(1, 1, 44100, 88200, 2, 16);
    const Bytes pcm4s = Chunk("data", Zeros(352800)); // 176400 samples
    // The extra bytes are their own length, 2, and the samples in a block: 2048 bytes less 8 of
    // header hold 2040 stereo samples at 4 bits, plus the one in the header, which makes 2041.
    const Bytes ima = Fmt(0x11, 2, 22050, 22311, 2048, 4, Le16(2) + Le16(2041));
    // Ten frames of 417 bytes. The MPEG rows expect the count from the file's size: for RMP3, 12 +
    // 8 + 4170 = 4190 bytes, divided by 417, gives 10 whole frames, so 11520 samples or 261 ms.
    const Bytes mpegFrames = MpegFrames(mp3Header, 10, 417);
    // PCM counts samples from the data size: the clamped row has 800 bytes, so 400 samples and 9
    // ms. A compressed format takes the fact chunk's count; without one, only whole seconds count:
    // 67033 bytes at 22311 a second give 3, so 66150 samples. The oversized fmt chunk has 70016
    // bytes, while a WAVEFORMATEX ends at 18 + 65535 = 65553. Four-bit mono PCM is refused because
    // a sample frame would be half a byte.
    const WaveCase cases[] = {
        { "PCM, 4 seconds at 44100 Hz", Riff(Chunk("fmt ", pcmMono16) + pcm4s), true, MediaWave, 176400, 4000, 352800,
            1, 44100, 705 },
        { "chunks before fmt are skipped", Riff(Chunk("LIST", B("INFOjunk")) + Chunk("fmt ", pcmMono16) + pcm4s), true,
            MediaWave, 176400, 4000, 352800, 1, 44100, 705 },
        { "chunks between fmt and data are searched through",
            Riff(Chunk("fmt ", pcmMono16) + Chunk("LIST", B("INFOjunk")) + Chunk("data", Zeros(8820))), true, MediaWave,
            4410, 100, 8820, 1, 44100, 705 },
        { "data claiming more than the file is clamped",
            Riff(Chunk("fmt ", pcmMono16)) + B("data") + Le32(1000000) + Zeros(800), true, MediaWave, 400, 9, 800, 1,
            44100, 705 },
        { "zero-size data is passed over",
            Riff(Chunk("fmt ", pcmMono16) + Chunk("data", {}) + Chunk("data", Zeros(882))), true, MediaWave, 441, 10,
            882, 1, 44100, 705 },
        { "fact count for a compressed format",
            Riff(Chunk("fmt ", ima) + Chunk("fact", Le32(44100)) + Chunk("data", Zeros(4096))), true, MediaWave, 44100,
            2000, 4096, 2, 22050, 178 },
        { "whole seconds without fact", Riff(Chunk("fmt ", ima) + Chunk("data", Zeros(22311 * 3 + 100))), true,
            MediaWave, 3 * 22050, 3000, 22311 * 3 + 100, 2, 22050, 178 },
        { "extensible PCM",
            Riff(Chunk("fmt ", Fmt(0xFFFE, 2, 48000, 192000, 4, 16, Extensible(1))) + Chunk("data", Zeros(192000))),
            true, MediaWave, 48000, 1000, 192000, 2, 48000, 1536 },
        { "mu-law", Riff(Chunk("fmt ", Fmt(7, 1, 8000, 8000, 1, 8)) + Chunk("data", Zeros(16000))), true, MediaWave,
            16000, 2000, 16000, 1, 8000, 64 },
        { "fact of size 3 fails",
            Riff(Chunk("fmt ", ima) + Chunk("fact", Bytes { 1, 2, 3 }) + Chunk("data", Zeros(64))), false, MediaNone, 0,
            0, 0, 0, 0, 0 },
        { "no data chunk", Riff(Chunk("fmt ", pcmMono16) + Chunk("LIST", Zeros(40))), false, MediaNone, 0, 0, 0, 0, 0,
            0 },
        { "no fmt chunk", Riff(Chunk("data", Zeros(400))), false, MediaNone, 0, 0, 0, 0, 0, 0 },
        { "fmt chunk running past the file", Riff(B("fmt ") + Le32(0x7FFFFFF0) + pcmMono16), false, MediaNone, 0, 0, 0,
            0, 0, 0 },
        { "fmt chunk above the largest WAVEFORMATEX", Riff(Chunk("fmt ", pcmMono16 + Zeros(70000)) + pcm4s), false,
            MediaNone, 0, 0, 0, 0, 0, 0 },
        { "fmt chunk too small", Riff(Chunk("fmt ", Zeros(12)) + pcm4s), false, MediaNone, 0, 0, 0, 0, 0, 0 },
        { "block alignment above 4096", Riff(Chunk("fmt ", Fmt(0x11, 2, 22050, 22311, 4097, 4)) + pcm4s), false,
            MediaNone, 0, 0, 0, 0, 0, 0 },
        { "a format no decoder takes", Riff(Chunk("fmt ", Fmt(0x161, 2, 44100, 16000, 2973, 16)) + pcm4s), false,
            MediaNone, 0, 0, 0, 0, 0, 0 },
        { "extensible of another sub-format",
            Riff(Chunk("fmt ", Fmt(0xFFFE, 2, 48000, 192000, 4, 16, Extensible(0x92))) + Chunk("data", Zeros(100))),
            false, MediaNone, 0, 0, 0, 0, 0, 0 },
        { "PCM below one byte a sample frame",
            Riff(Chunk("fmt ", Fmt(1, 1, 8000, 4000, 1, 4)) + Chunk("data", Zeros(80))), false, MediaNone, 0, 0, 0, 0,
            0, 0 },
        { "no channels", Riff(Chunk("fmt ", Fmt(1, 0, 8000, 0, 0, 16)) + Chunk("data", Zeros(80))), false, MediaNone, 0,
            0, 0, 0, 0, 0 },
        { "not WAVE", B("RIFF") + Le32(20) + B("AVI ") + Chunk("fmt ", pcmMono16), false, MediaNone, 0, 0, 0, 0, 0, 0 },
        { "RMP3 takes the MPEG route", B("RIFF") + Le32(4200) + B("RMP3") + Chunk("data", mpegFrames), true, MediaMpeg,
            int32_t((20 + 4170) / 417 * 1152), 261, 0, 2, 44100, 128 },
        { "format 0x55 takes the MPEG route",
            Riff(Chunk("fmt ", Fmt(0x55, 2, 44100, 16000, 1, 0, Le16(12) + Zeros(12))) + Chunk("data", mpegFrames)),
            true, MediaMpeg, int32_t((20 + 30 + 8 + 8 + 4170) / 417 * 1152), 261, 0, 2, 44100, 128 },
        { "format 0x50 takes the MPEG route",
            Riff(Chunk("fmt ", Fmt(0x50, 2, 44100, 16000, 1, 0, Le16(0))) + Chunk("data", mpegFrames)), true, MediaMpeg,
            int32_t((20 + 18 + 8 + 8 + 4170) / 417 * 1152), 261, 0, 2, 44100, 128 },
        { "format 0x55 without frames fails both routes",
            Riff(Chunk("fmt ", Fmt(0x55, 2, 44100, 16000, 1, 0, Le16(0))) + Chunk("data", Zeros(4000))), false,
            MediaNone, 0, 0, 0, 0, 0, 0 },
    };
    int n = 0;
    for (const WaveCase& c : cases) {
        WideString path = Write("w" + std::to_string(n++) + ".wav", c.file);
        MediaFile media;
        EXPECT_EQ(media.Open(path), c.opens) << c.name;
        EXPECT_EQ(media.Kind(), c.kind) << c.name;
        EXPECT_EQ(media.TotalSamples(), c.totalSamples) << c.name;
        EXPECT_EQ(media.GetDurationMs(), c.durationMs) << c.name;
        EXPECT_EQ(media.DataSize(), c.dataSize) << c.name;
        EXPECT_EQ(media.Format().channels, c.channels) << c.name;
        EXPECT_EQ(media.Format().sampleRate, c.sampleRate) << c.name;
        EXPECT_EQ(media.Format().bitrate, c.bitrate) << c.name;
        if (c.kind == MediaWave) {
            // The data chunk used is the last thing in each file that opens as a wave, so start
            // plus size must reach the file's end. This checks DataStart without a column for it,
            // and shows that the empty data chunk was not the one chosen.
            EXPECT_EQ(media.DataStart() + media.DataSize(), c.file.size()) << c.name;
        }
    }
}
