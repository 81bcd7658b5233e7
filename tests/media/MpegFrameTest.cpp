/*
 * Tests two steps of recognising MPEG audio on fixed bytes, without files. DecodeFrameHeader turns
 * a 32-bit header word into version, layer, rates and frame length, or refuses it.
 * IsMpegAudioStart takes the start of a file and accepts an ID3 or RIFF beginning by its labels;
 * other data needs two headers that agree, one frame length apart.
 */
#include "media/MpegFrame.h"
#include "media/MpegProbe.h"

#include "MediaFixtures.h"

using namespace kiv;
using namespace kiv::test;

TEST(DecodeFrameHeader, StandardTables)
{
    struct Case {
        const char* name;
        uint32_t header;
        AudioFormat expected; // version, layer, channels, rate, bitrate, length, samples
    };
    const Case cases[] = {
        { "MPEG-1 III 128k 44.1k", 0xFFFB9000, { 1, 3, 2, 44100, 128, 417, 1152 } },
        { "padding", 0xFFFB9200, { 1, 3, 2, 44100, 128, 418, 1152 } },
        { "single channel", 0xFFFB90C0, { 1, 3, 1, 44100, 128, 417, 1152 } },
        { "joint stereo is two", 0xFFFB9040, { 1, 3, 2, 44100, 128, 417, 1152 } },
        { "MPEG-1 I 384k", 0xFFFFC000, { 1, 1, 2, 44100, 384, 416, 384 } },
        { "MPEG-1 II 192k 48k", 0xFFFDA400, { 1, 2, 2, 48000, 192, 576, 1152 } },
        { "MPEG-1 III 320k 32k", 0xFFFBE800, { 1, 3, 2, 32000, 320, 1440, 1152 } },
        { "MPEG-2 III 64k 22.05k", 0xFFF38000, { 2, 3, 2, 22050, 64, 208, 576 } },
        { "MPEG-2 II 160k 16k", 0xFFF5E800, { 2, 2, 2, 16000, 160, 1440, 1152 } },
        { "MPEG-2 I 32k", 0xFFF71000, { 2, 1, 2, 22050, 32, 68, 384 } },
        { "MPEG-2.5 III 8k 8k", 0xFFE31800, { 3, 3, 2, 8000, 8, 72, 576 } },
        { "reserved version is 2.5", 0xFFEB1400, { 3, 3, 2, 12000, 8, 48, 576 } },
    };
    for (const Case& c : cases) {
        AudioFormat f;
        // The fields mean nothing after a refusal, so the test stops here instead of comparing
        // them.
        ASSERT_TRUE(DecodeFrameHeader(c.header, f)) << c.name;
        EXPECT_EQ(f.version, c.expected.version) << c.name;
        EXPECT_EQ(f.layer, c.expected.layer) << c.name;
        EXPECT_EQ(f.channels, c.expected.channels) << c.name;
        EXPECT_EQ(f.sampleRate, c.expected.sampleRate) << c.name;
        EXPECT_EQ(f.bitrate, c.expected.bitrate) << c.name;
        EXPECT_EQ(f.frameLength, c.expected.frameLength) << c.name;
        EXPECT_EQ(f.samplesPerFrame, c.expected.samplesPerFrame) << c.name;
    }
}

TEST(DecodeFrameHeader, InvalidHeadersLeaveTheRecord)
{
    // Free format is legal in the standard, but its header gives no bitrate, so no frame length
    // can be worked out from it.
    const uint32_t invalid[] = {
        0xFF7B9000, // sync bits missing
        0xFFF99000, // layer 00
        0xFFFBF000, // bitrate index 15
        0xFFFB0000, // free format
        0xFFFB9C00, // sample-rate index 3
        0x00000000,
    };
    for (uint32_t header : invalid) {
        AudioFormat f;
        // A marker that shows whether a refused header was partly stored.
        f.bitrate = 77;
        EXPECT_FALSE(DecodeFrameHeader(header, f)) << std::hex << header;
        EXPECT_EQ(f.bitrate, 77);
    }
}

TEST(IsMpegAudioStart, Probe)
{
    const Bytes twoFrames = MpegFrames(mp3Header, 2, 417) + Zeros(8);
    // The two-byte format code sits at offset 20, after the 12-byte RIFF header and the 8-byte
    // chunk header; it alone differs between the three WAVE cases.
    const Bytes wave55 = B("RIFF") + Le32(100) + B("WAVEfmt ") + Le32(30) + Le16(0x55) + Zeros(20);
    const Bytes wave50 = B("RIFF") + Le32(100) + B("WAVEfmt ") + Le32(30) + Le16(0x50) + Zeros(20);
    const Bytes wavePcm = B("RIFF") + Le32(100) + B("WAVEfmt ") + Le32(16) + Le16(1) + Zeros(20);
    // A header whose follower has another sample rate, then a real pair.
    const Bytes otherRate = MpegFrames(mp3Header, 1, 417) + MpegFrames(0xFFFB9400, 3, 384);
    struct Case {
        const char* name;
        Bytes bytes;
        bool mpeg;
    };
    // The AVI case holds a good pair and still fails: a RIFF of another type is not searched for
    // frames. In the case that ends with the second header the buffer is 417 + 4 = 421 bytes, so a
    // complete header with nothing behind it does not count.
    const Case cases[] = {
        { "ID3 at once", B("ID3") + Zeros(1), true },
        { "RIFF RMP3", B("RIFF") + Le32(4) + B("RMP3"), true },
        { "WAVE of MPEG layer 3", wave55, true },
        { "WAVE of MPEG", wave50, true },
        { "WAVE of PCM", wavePcm, false },
        { "other RIFF", B("RIFF") + Le32(4) + B("AVI ") + twoFrames, false },
        { "two agreeing frames", twoFrames, true },
        { "after junk", B("junk data here") + twoFrames, true },
        { "only one frame", MpegFrames(mp3Header, 1, 417) + Zeros(20), false },
        { "second header just at the end", MpegFrames(mp3Header, 1, 417) + Be32(mp3Header), false },
        { "second of another rate, then a pair", otherRate, true },
        { "free format pair", MpegFrames(0xFFFB0000, 4, 417), false },
        { "zeros", Zeros(4096), false },
        { "three bytes", B("ID3").size() ? Bytes { 0xFF, 0xFB, 0x90 } : Bytes {}, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsMpegAudioStart(c.bytes.data(), c.bytes.size()), c.mpeg) << c.name;
}
