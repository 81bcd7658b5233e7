/*
 * Builds small MP3 files byte by byte, runs ReadId3Tags on them and compares its answer and the
 * filled TrackInfo with what those bytes should give. Most of it is one table of whole files; the
 * shorter tests cover fields that held a value before the call, and the ReplayGain texts. The
 * return value says that a tag was found, not that a field was filled.
 */
#include "media/TagReader.h"

#include "MediaFixtures.h"

using namespace kiv;
using namespace kiv::test;

namespace {

// The leading 0 is ID3v2's encoding byte for Latin-1, so a frame body is one byte longer than its
// text: 199 letters make 200 bytes.
Bytes Text(std::string_view text)
{
    return Bytes { 0 } + B(text);
}

struct TagCase {
    const char* name;
    Bytes file;
    bool found;
    WideString title, artist, album;
    uint32_t year, track;
};

class TagReader : public TempFolder { };

} // namespace

TEST_F(TagReader, TagsAndTheirEdgeCases)
{
    // The last two arguments end the comment field: a zero byte and then 5 is how ID3v1.1 stores
    // track 5. The row passing 'c' instead of the zero expects track 0.
    const Bytes v1 = Id3v1("Old Title", "Old Artist", "Old Album", "1999", 0, 5);
    const Bytes audio = Zeros(300);
    // The two v2.4 rows with 199 letters differ only in how the size 200 is written. Plain, it
    // ends in the byte C8; synchsafe, in 01 48, which read plainly would be 328. Only the right
    // reading lands on TIT2 and yields "After". Likewise the 301-byte title is 02 2D in synchsafe
    // form, and a plain 557 would run past the tag. A broken frame ends the walk but keeps what
    // came before it. A readable v2 tag keeps ID3v1 from being read, even when it fills no field.
    const TagCase cases[] = {
        { "v2.3 text frames",
            Id3v2(3,
                Frame23("TIT2", Text("Song")) + Frame23("TPE1", Text("Band")) + Frame23("TALB", Text("Disc"))
                    + Frame23("TRCK", Text("7/12")))
                + audio,
            true, u"Song", u"Band", u"Disc", 0, 7 },
        { "v2.2 text frames",
            Id3v2(2,
                Frame22("TT2", Text("Song")) + Frame22("TP1", Text("Band")) + Frame22("TAL", Text("Disc"))
                    + Frame22("TRK", Text("3")))
                + audio,
            true, u"Song", u"Band", u"Disc", 0, 3 },
        { "v2.4 frame size is plain, not synchsafe",
            Id3v2(4, Frame23("TXXX", Text(std::string(199, 'x'))) + Frame23("TIT2", Text("After"))) + audio, true,
            u"After", u"", u"", 0, 0 },
        { "v2.4 frame size is synchsafe",
            Id3v2(4, Frame24("TXXX", Text(std::string(199, 'x'))) + Frame24("TIT2", Text("After"))) + audio, true,
            u"After", u"", u"", 0, 0 },
        { "v2.4 synchsafe sizes across a large picture",
            Id3v2(4,
                Frame24("TIT2", Text("Before")) + Frame24("APIC", Text("image/png") + Bytes { 0, 3, 0 } + Zeros(130000))
                    + Frame24("TALB", Text("After")))
                + audio,
            true, u"Before", u"", u"After", 0, 0 },
        { "v2.4 synchsafe size of a text frame ending at the tag's end",
            Id3v2(4, Frame24("TIT2", Text(std::string(300, 'y')))) + audio, true,
            WideString(TrackInfo::textCapacity - 1, u'y'), u"", u"", 0, 0 },
        { "unknown frames still count, ID3v1 not read", Id3v2(3, Frame23("TXXX", Text("zz"))) + audio + v1, true, u"",
            u"", u"", 0, 0 },
        { "track of one letter is 0", Id3v2(3, Frame23("TRCK", Text("x"))) + audio, true, u"", u"", u"", 0, 0 },
        { "frame running past the tag ends the walk",
            Id3v2(3, Frame23("TIT2", Text("Kept")) + B("TPE1") + Be32(5000) + Bytes { 0, 0 } + Text("Lost")) + audio,
            true, u"Kept", u"", u"", 0, 0 },
        { "zero-size frame ends the walk",
            Id3v2(3, Frame23("TIT2", Text("Kept")) + B("TPE1") + Be32(0) + Bytes { 0, 0 } + Frame23("TALB", Text("x")))
                + audio,
            true, u"Kept", u"", u"", 0, 0 },
        { "text frame of length 1", Id3v2(3, Frame23("TIT2", Bytes { 0 }) + Frame23("TPE1", Text("A"))) + audio, true,
            u"", u"A", u"", 0, 0 },
        { "padding after the frames", Id3v2(3, Frame23("TIT2", Text("Pad")) + Zeros(64)) + audio, true, u"Pad", u"",
            u"", 0, 0 },
        { "version 5 is no tag; ID3v1 read instead", B("ID3") + Bytes { 5, 0, 0 } + Synchsafe(20) + Zeros(20) + v1,
            true, u"Old Title", u"Old Artist", u"Old Album", 1999, 5 },
        { "v2.2 tag below 16 bytes", B("ID3") + Bytes { 2, 0, 0 } + Synchsafe(5) + Zeros(5), false, u"", u"", u"", 0,
            0 },
        { "v2.3 tag below 20 bytes", B("ID3") + Bytes { 3, 0, 0 } + Synchsafe(9) + Zeros(9), false, u"", u"", u"", 0,
            0 },
        { "256 MiB announced in a small file", B("ID3") + Bytes { 3, 0, 0 } + Bytes { 0x7F, 0x7F, 0x7F, 0x7F } + audio,
            false, u"", u"", u"", 0, 0 },
        { "ID3v1 with v1.1 track", audio + v1, true, u"Old Title", u"Old Artist", u"Old Album", 1999, 5 },
        { "ID3v1 without track byte", audio + Id3v1("T", "A", "L", "2001", 'c', 5), true, u"T", u"A", u"L", 2001, 0 },
        { "ID3v1 trailing spaces trimmed", audio + Id3v1("Spaced   ", "      ", "\xE9t\xE9", "abcd", 0, 0), true,
            u"Spaced", u"", u"\u00E9t\u00E9", 0, 0 },
        { "ID3v1 field of 30 characters", audio + Id3v1(std::string(30, 'w'), "", "", "", 0, 0), true,
            WideString(30, u'w'), u"", u"", 0, 0 },
        { "no tag at all", audio, false, u"", u"", u"", 0, 0 },
        { "empty file", {}, false, u"", u"", u"", 0, 0 },
    };
    int n = 0;
    for (const TagCase& c : cases) {
        WideString path = Write("case" + std::to_string(n++) + ".mp3", c.file);
        // A new TrackInfo for each case, so a field the reader leaves alone shows as empty or 0,
        // not as the previous case's value.
        TrackInfo info;
        EXPECT_EQ(ReadId3Tags(path, info, nullptr), c.found) << c.name;
        EXPECT_EQ(info.title, c.title) << c.name;
        EXPECT_EQ(info.artist, c.artist) << c.name;
        EXPECT_EQ(info.album, c.album) << c.name;
        EXPECT_EQ(info.year, c.year) << c.name;
        EXPECT_EQ(info.trackNumber, c.track) << c.name;
    }
}

TEST_F(TagReader, MissingFileIsNoTag)
{
    TrackInfo info;
    info.title = u"kept";
    EXPECT_FALSE(ReadId3Tags(PathOf("absent.mp3"), info, nullptr));
    EXPECT_EQ(info.title, u"kept");
    // The folder's own path exists but is no regular file; it too must give false.
    EXPECT_FALSE(ReadId3Tags(Wide(folder.string()), info, nullptr));
}

TEST_F(TagReader, UndecodableFrameLeavesItsField)
{
    // Encoding 1 is UTF-16 that starts with a byte-order mark, and 'A', 0 is not one. The tag
    // still counts as found, but the title keeps its earlier value instead of being cleared.
    WideString path = Write("a.mp3", Id3v2(3, Frame23("TIT2", Bytes { 1, 'A', 0 })) + Zeros(10));
    TrackInfo info;
    info.title = u"before";
    EXPECT_TRUE(ReadId3Tags(path, info, nullptr));
    EXPECT_EQ(info.title, u"before");
}

// ReplayGain lives in user text frames: a description, then the value.
TEST_F(TagReader, ReplayGainFromUserTextFrames)
{
    // The encoding byte stands once, before the name. The value goes through B because Text would
    // put a second 0 in front of it.
    auto userText = [](std::string_view name, std::string_view value) { return Text(name) + Bytes { 0 } + B(value); };
    // UTF-16 with a byte-order mark on each part, as some writers do.
    auto wide = [](std::string_view text) {
        Bytes out { 0xFF, 0xFE };
        for (char c : text)
            out = out + Bytes { uint8_t(c), 0 };
        return out;
    };
    // Names in upper and lower case must both match. With encoding 1 the terminator is two zero
    // bytes, and the value after it has its own byte-order mark. The two incomplete user frames
    // must be passed over without ending the walk, which the title behind them proves.
    const Bytes frames = Frame23("TXXX", userText("REPLAYGAIN_TRACK_GAIN", "-6.48 dB"))
        + Frame23("TXXX", userText("replaygain_track_peak", "0.988"))
        + Frame23("TXXX", Bytes { 1 } + wide("REPLAYGAIN_ALBUM_GAIN") + Bytes { 0, 0 } + wide("-7.10 dB"))
        + Frame23("TXXX", userText("OTHER", "x")) + Frame23("TXXX", Bytes { 0 }) // nothing after the encoding
        + Frame23("TXXX", B("\x03REPLAYGAIN_ALBUM_PEAK")) // no terminator, no value
        + Frame23("TIT2", Text("Song"));
    WideString path = Write("gain.mp3", Id3v2(3, frames) + Zeros(300));
    TrackInfo info;
    ASSERT_TRUE(ReadId3Tags(path, info, nullptr));
    EXPECT_EQ(info.title, u"Song");
    EXPECT_EQ(info.trackGain, u"-6.48 dB");
    EXPECT_EQ(info.trackPeak, u"0.988");
    EXPECT_EQ(info.albumGain, u"-7.10 dB");
    EXPECT_EQ(info.albumPeak, u"");

    WideString old
        = Write("gain22.mp3", Id3v2(2, Frame22("TXX", userText("REPLAYGAIN_TRACK_GAIN", "+1.00 dB"))) + Zeros(300));
    TrackInfo info22;
    ASSERT_TRUE(ReadId3Tags(old, info22, nullptr));
    EXPECT_EQ(info22.trackGain, u"+1.00 dB");
}
