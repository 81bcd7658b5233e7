/*
 * Runs MediaFile over generated MPEG files and checks the kind, length and format it reports, and
 * what is left after a failed Open or a Close. Other tests use the LockedFile class directly for
 * frame search, seeking and buffered reads, and ReentrantLock for nested entry. Files are written
 * first and then opened by path, since the length estimate depends on the whole file size. The
 * last test encodes real audio and needs sox, lame and ffprobe on the machine.
 */
#include "media/MediaFile.h"
#include "media/MpegProbe.h"

#include "MediaFixtures.h"

#include <filesystem>

using namespace kiv;
using namespace kiv::test;

namespace {

class MpegStream : public TempFolder { };

// The label comes right after the side information, whose length depends on version and channel
// mode, so the caller passes 32, 17 or 9. The flags announce four fields, but only the frame count
// is written; the zero padding of the frame stands for the rest.
Bytes XingBody(int sideInformation, uint32_t frames)
{
    return Zeros(size_t(sideInformation)) + B("Xing") + Be32(0x0F) + Be32(frames);
}

// Unlike Xing, the label is always 32 bytes behind the header. The ten zeros cover the fields
// between the label and the frame count.
Bytes VbriBody(uint32_t frames)
{
    return Zeros(32) + B("VBRI") + Zeros(10) + Be32(frames);
}

struct StreamCase {
    const char* name;
    Bytes file;
    int32_t totalSamples;
    int32_t durationMs;
    // In kbit/s; an average where a frame count gives the length, as is frameLength in bytes.
    int32_t bitrate;
    int32_t frameLength;
    int32_t sampleRate;
};

} // namespace

TEST_F(MpegStream, Estimates)
{
    // MPEG-2 layer III 64k 22.05 kHz single channel: 208-byte frames, side information 9.
    const uint32_t mono2 = 0xFFF380C0;
    // MPEG-1 single channel: side information 17.
    const uint32_t mono1 = 0xFFFB90C0;
    // The 500 zeros are padding inside the tag, so they are part of its stored size and must not
    // count as audio.
    const Bytes tag = Id3v2(3, Frame23("TIT2", Bytes { 0 } + B("x")) + Zeros(500));
    // With constant bitrate, 41700 bytes / 417 = 100 frames, 115200 samples and 2612 ms. With a
    // Xing count of 1000 there are 1152000 samples, or 26 whole seconds; 8340 * 8 / 26 = 2566
    // bit/s rounds to 3 kbit/s, and 8340 / 1000 gives a frame length of 8. Below one second that
    // divisor would be 0, so the first bitrate stays. The Info case counts 9 of its 10 frames: 9 *
    // 1152 = 10368.
    const StreamCase cases[] = {
        { "constant bitrate from the file size", MpegFrames(mp3Header, 100, 417), 115200, 2612, 128, 417, 44100 },
        { "Xing frame count", MpegFrames(mp3Header, 20, 417, XingBody(32, 1000)), 1152000, 26122,
            (8340 * 8 / 26 + 500) / 1000, 8, 44100 },
        { "VBRI frame count", MpegFrames(mp3Header, 20, 417, VbriBody(500)), 576000, 13061,
            (8340 * 8 / 13 + 500) / 1000, 16, 44100 },
        { "Xing after mono MPEG-1 side information", MpegFrames(mono1, 10, 417, XingBody(17, 100)), 115200, 2612,
            (4170 * 8 / 2 + 500) / 1000, 41, 44100 },
        { "Xing after mono MPEG-2 side information", MpegFrames(mono2, 10, 208, XingBody(9, 200)), 115200, 5224,
            (2080 * 8 / 5 + 500) / 1000, 10, 22050 },
        { "VBRI in a mono frame sits at 32 all the same", MpegFrames(mono1, 10, 417, VbriBody(100)), 115200, 2612,
            (4170 * 8 / 2 + 500) / 1000, 41, 44100 },
        { "an Info frame is no Xing frame: the size decides, the Info frame itself is no audio",
            MpegFrames(mp3Header, 10, 417, Zeros(32) + B("Info") + Be32(0x0F) + Be32(1000)), 10368, 235, 128, 417,
            44100 },
        { "Xing of 0 frames: constant bitrate", MpegFrames(mp3Header, 10, 417, XingBody(32, 0)), 11520, 261, 128, 417,
            44100 },
        { "shorter than a second keeps the first bitrate", MpegFrames(mp3Header, 10, 417, XingBody(32, 10)), 11520, 261,
            128, 417, 44100 },
        { "a tag in front: searched after it, and its bytes are no audio", tag + MpegFrames(mp3Header, 10, 417), 11520,
            261, 128, 417, 44100 },
        { "a sync pattern in a tagged picture is no frame",
            Id3v2(
                3, Frame23("APIC", Bytes { 0 } + B("image/jpeg") + Bytes { 0, 3, 0 } + MpegFrames(0xFFFB9400, 4, 384)))
                + MpegFrames(mp3Header, 10, 417),
            11520, 261, 128, 417, 44100 },
        { "a closing ID3v1 block is no audio", MpegFrames(mp3Header, 10, 417) + Id3v1("t", "a", "b", "2000", 0, 1),
            11520, 261, 128, 417, 44100 },
        { "first pair of another rate: searched on from the next byte, counted from the frame found",
            MpegFrames(mp3Header, 1, 417) + MpegFrames(0xFFFB9400, 5, 384), 5 * 1152, 5 * 1152 / 48, 128, 384, 48000 },
    };
    int n = 0;
    for (const StreamCase& c : cases) {
        WideString path = Write("s" + std::to_string(n++) + ".mp3", c.file);
        MediaFile media;
        ASSERT_TRUE(media.Open(path)) << c.name;
        EXPECT_EQ(media.Kind(), MediaMpeg) << c.name;
        EXPECT_EQ(media.TotalSamples(), c.totalSamples) << c.name;
        EXPECT_EQ(media.GetDurationMs(), c.durationMs) << c.name;
        EXPECT_EQ(media.Format().bitrate, c.bitrate) << c.name;
        EXPECT_EQ(media.Format().frameLength, c.frameLength) << c.name;
        EXPECT_EQ(media.Format().sampleRate, c.sampleRate) << c.name;
        media.Close();
        // Close has to clear the old results, or a closed object would still report the last
        // file's length.
        EXPECT_EQ(media.GetDurationMs(), 0) << c.name;
        EXPECT_TRUE(media.Path().empty()) << c.name;
    }
}

TEST_F(MpegStream, RejectedFiles)
{
    const Bytes tag = Id3v2(3, Frame23("TIT2", Bytes { 0 } + B("Only tags")));
    struct Case {
        const char* name;
        Bytes file;
    };
    // The single frame is refused because a header counts only with an agreeing follower.
    const Case cases[] = {
        { "zeros", Zeros(100000) },
        { "empty", {} },
        { "ID3 and no frames", tag + Zeros(70000) },
        { "free format", MpegFrames(0xFFFB0000, 10, 417) },
        { "a single frame", tag + MpegFrames(mp3Header, 1, 417) },
    };
    int n = 0;
    for (const Case& c : cases) {
        WideString path = Write("r" + std::to_string(n++) + ".mp3", c.file);
        MediaFile media;
        EXPECT_FALSE(media.Open(path)) << c.name;
        EXPECT_EQ(media.Kind(), MediaNone) << c.name;
        EXPECT_EQ(media.GetDurationMs(), 0) << c.name;
        EXPECT_EQ(media.Path(), path) << c.name; // the file exists: its tags stay readable
    }
}

TEST_F(MpegStream, ReadTagsAfterAFailedOpen)
{
    // The name says WMA but the content is an ID3 tag, so the tag must be found by its bytes.
    WideString path = Write("tags.wma", Id3v2(3, Frame23("TIT2", Bytes { 0 } + B("Still read"))) + Zeros(3000));
    MediaFile media;
    EXPECT_FALSE(media.Open(path));
    TrackInfo info;
    EXPECT_TRUE(media.ReadTags(info, nullptr));
    EXPECT_EQ(info.title, u"Still read");

    // A missing file also clears the path kept from the failed Open above; otherwise ReadTags
    // would return the previous file's title.
    EXPECT_FALSE(media.Open(PathOf("missing.mp3")));
    EXPECT_TRUE(media.Path().empty());
    TrackInfo none;
    EXPECT_FALSE(media.ReadTags(none, nullptr));
}

TEST_F(MpegStream, HugeSparseFilesEndQuickly)
{
    // 2 GiB of nothing behind an ID3 header, a RIFF WAVE header and no header:
    // every route must give up without reading the file through.
    const Bytes starts[] = {
        Id3v2(3, Frame23("TIT2", Bytes { 0 } + B("t"))),
        B("RIFF") + Le32(0xFFFFFFF0) + B("WAVE"),
        B("RIFF") + Le32(0xFFFFFFF0) + B("WAVEfmt ") + Le32(16) + Le16(1) + Le16(1) + Le32(8000) + Le32(8000) + Le16(1)
            + Le16(8),
        Zeros(16),
    };
    int n = 0;
    for (const Bytes& start : starts) {
        std::string name = "sparse" + std::to_string(n++);
        WideString path = Write(name, start);
        // Growing a file this way writes no data, so on file systems with sparse files it takes
        // next to no space. The size is 2^31 bytes, one more than a signed 32-bit value holds.
        // Behind the bare WAVE header a chunk walk meets zero ids and zero sizes, and would creep
        // forward eight bytes at a time.
        std::filesystem::resize_file(folder / name, uint64_t(2) << 30);
        MediaFile media;
        EXPECT_FALSE(media.Open(path)) << name;
        TrackInfo info;
        // The result is not checked; the call just has to return soon. No time limit is set, so a
        // full read would show up as a slow test.
        media.ReadTags(info, nullptr);
    }
}

TEST_F(MpegStream, FrameSyncAcrossTheWindowEdge)
{
    // The first header straddles the end of the first 512-byte window.
    WideString path = Write("edge.mp3", Zeros(510) + MpegFrames(mp3Header, 5, 417));
    LockedFile file;
    ASSERT_TRUE(file.Open(path));
    // Two header bytes lie in the first window and two in the next, so the search must carry bytes
    // over the edge.
    EXPECT_EQ(file.FindFrameSync(), 510);
    // The search leaves the position on the header it found.
    EXPECT_EQ(file.Seek(0, SeekOrigin::Current), 510);
    // One byte on, or the next search would find the same header again.
    EXPECT_EQ(file.Seek(1, SeekOrigin::Current), 511);
    EXPECT_EQ(file.FindFrameSync(), 510 + 417);
    // The position is 927 by now, beyond the limit of 100.
    EXPECT_EQ(file.FindFrameSync(100), PositionFailed); // past the limit already
    file.Close();
    EXPECT_EQ(file.Seek(0, SeekOrigin::Begin), PositionFailed);
    EXPECT_EQ(file.FindFrameSync(), PositionFailed);
    uint8_t byte;
    // Not zero, to show that a failed read resets the count.
    uint32_t got = 5;
    EXPECT_FALSE(file.Read(&byte, 1, got));
    EXPECT_EQ(got, 0u);
}

TEST(ReentrantLock, CountsNestedEntries)
{
    ReentrantLock lock;
    {
        LockGuard outer(lock);
        // The same thread enters a second time; a lock without a count would block here for good.
        LockGuard inner(lock);
        EXPECT_EQ(lock.EntriesHeld(), 2);
    }
    EXPECT_EQ(lock.EntriesHeld(), 0);
    lock.Leave(); // not held: nothing happens
    EXPECT_EQ(lock.EntriesHeld(), 0);
}

TEST_F(MpegStream, ReadsServeEveryPositionAndSize)
{
    Bytes pattern(200000);
    // The product alone repeats after 256 bytes. The slow second term shifts it, so data taken
    // from a wrong block offset does not match.
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = uint8_t(i * 7 + i / 251);
    WideString path = Write("pattern.bin", pattern);
    LockedFile file;
    ASSERT_TRUE(file.Open(path));
    EXPECT_EQ(file.Size(), int64_t(pattern.size()));
    struct Read {
        int64_t at;
        uint32_t count;
    };
    // Inside the read-ahead block, across its end, larger than it, at and past the end.
    const Read reads[] = { { 0, 4 }, { 8190, 4 }, { 8192, 512 }, { 100, 4096 }, { 5000, 70000 }, { 65530, 12 },
        { 199990, 20 }, { 200000, 4 }, { 300000, 4 }, { 3, 1 } };
    for (const Read& r : reads) {
        std::vector<uint8_t> buffer(r.count);
        uint32_t got = 99;
        ASSERT_EQ(file.Seek(r.at, SeekOrigin::Begin), r.at);
        // Reading at or past the end succeeds with a count of 0; it is not an error.
        ASSERT_TRUE(file.Read(buffer.data(), r.count, got));
        // At 199990 a request for 20 bytes gets 10; at 300000 the difference is negative and is
        // raised to 0.
        const int64_t expected = std::max<int64_t>(0, std::min<int64_t>(r.count, int64_t(pattern.size()) - r.at));
        ASSERT_EQ(got, uint32_t(expected)) << r.at;
        // The offset is capped because an iterator beyond the end is undefined even when no byte
        // is compared.
        EXPECT_TRUE(std::equal(
            buffer.begin(), buffer.begin() + got, pattern.begin() + std::min<int64_t>(r.at, int64_t(pattern.size()))))
            << r.at;
        // The position moves by the bytes delivered, not by those asked for, and stays at 300000
        // after the empty read there.
        EXPECT_EQ(file.Seek(0, SeekOrigin::Current), r.at + got);
    }
    EXPECT_EQ(file.Seek(-1, SeekOrigin::Begin), PositionFailed);
}

namespace {

// Returns what the command prints. A command that cannot start gives an empty string and its exit
// status is ignored, so callers check for empty output.
std::string Output(const std::string& command)
{
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    return out;
}

} // namespace

// Real encoder output behind a v2.4 tag with a 120 KB picture whose bytes
// hold agreeing frame headers: the length must be ffprobe's, give or take
// the encoder's one leading frame.
TEST_F(MpegStream, LengthsBehindLargeV24PicturesAgreeWithFfprobe)
{
    const std::string wav = (folder / "tone.wav").string();
    // Makes 30 seconds of stereo tone; without sox the test fails here and is not skipped.
    ASSERT_EQ(std::system(("sox -n -r 44100 -c 2 '" + wav + "' synth 30 sine 440 2>/dev/null").c_str()), 0);
    Bytes picture = B("\xFF\xD8\xFF\xE0");
    // The filler after each frame grows from 97 to 109 bytes and starts over, so the headers in
    // the picture are unevenly spaced.
    for (int i = 0; picture.size() < 120000; ++i)
        picture = picture + MpegFrames(0xFFFB9400, 1, 384) + Bytes(size_t(97 + i % 13), uint8_t(i));
    // The picture frame's size needs the synchsafe form: 120000 is stored as 00 07 29 40, which
    // read as a plain number would be 469312 and lead far past the album frame. Finding the album
    // therefore shows that the picture was skipped by its exact length.
    const Bytes tag = Id3v2(4,
        Frame24("TIT2", Bytes { 3 } + B("Large picture"))
            + Frame24("APIC", Bytes { 0 } + B("image/jpeg") + Bytes { 0, 3, 0 } + picture)
            + Frame24("TALB", Bytes { 3 } + B("After the picture")));
    for (const char* options :
        { "-b 128", "-V 4", "-b 64 --resample 22.05", "-b 128 --resample 32", "-b 32 -m m --resample 8" }) {
        const std::string plain = (folder / "plain.mp3").string();
        ASSERT_EQ(std::system(("lame --quiet " + std::string(options) + " '" + wav + "' '" + plain + "'").c_str()), 0);
        const std::string name = "tagged.mp3";
        // The tag goes in front of the encoder's own output, so the audio starts well beyond
        // 120000 bytes.
        const WideString path = Write(name, tag + ReadBack("plain.mp3"));
        const std::string probed = Output("ffprobe -v error -show_entries format=duration -of csv=p=0 '"
            + (folder / name).string() + "' 2>/dev/null");
        ASSERT_FALSE(probed.empty()) << "ffprobe (ffmpeg) is needed";
        MediaFile media;
        ASSERT_TRUE(media.Open(path)) << options;
        // ffprobe prints seconds, hence the factor. One frame at 44100 Hz lasts 1152 / 44100,
        // about 26 ms.
        EXPECT_NEAR(media.GetDurationMs(), std::stod(probed) * 1000.0, 30.0) << options;
        TrackInfo info;
        EXPECT_TRUE(media.ReadTags(info, nullptr)) << options;
        EXPECT_EQ(info.title, u"Large picture") << options;
        EXPECT_EQ(info.album, u"After the picture") << options;
    }
}
