/*
 * Builds ID3v2 tags in memory around small JPEG and PNG byte runs and checks which bytes end up as
 * the picture. The main test writes a tag to a temporary folder, passes the path to ReadId3Tags
 * together with a picture path, and compares the picture file with the expected bytes. A second
 * test shows that the tags are read even where no picture can be written. The last one calls
 * ScanPictureStart and ParsePictureStart directly on frame data, without a file.
 */
#include "media/Id3Picture.h"
#include "media/TagReader.h"

#include "MediaFixtures.h"

using namespace kiv;
using namespace kiv::test;

namespace {

const Bytes jpeg = { 0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01, 0xFF, 0xD9 };
// A PNG starts with 0x89 and holds zero bytes early (the IHDR length).
const Bytes png = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 'I', 'H', 'D', 'R', 0x00, 0x00,
    0x00, 0x01, 0xFF, 0x00, 0x00, 0x00, 0x01 };

struct PictureCase {
    // Printed with a failed check, since the cases share one loop.
    const char* name;
    Bytes tag;
    // The exact content of the picture file; empty means the file must exist and hold no bytes.
    Bytes written;
};

class Picture : public TempFolder { };

} // namespace

TEST_F(Picture, WritesThePictureBytesOfTheFrame)
{
    // Mark, three letters and a two-byte terminator. The high byte of 'C' is already zero, so a
    // search for a single zero byte would end the description after one letter.
    const Bytes utf16Cover = { 0xFF, 0xFE, 'C', 0, 'o', 0, 'v', 0, 0, 0 };
    // Holds no zero byte, so the MIME text before it never ends and the fields cannot be parsed.
    // The scan starts at byte 10, the last letter of "image/jpeg", and meets 0xFF at 11.
    const Bytes noTerminator = { 0xFF, 0xD8, 0xFF, 0xE1, 0x11, 0x22, 0x33 };
    // In the doubled case the frame data is 1 + 10 + 3 + 14 = 28 bytes, but the stored size is 56.
    const PictureCase cases[] = {
        { "APIC JPEG, empty description",
            Id3v2(3, Frame23("APIC", Bytes { 0 } + B("image/jpeg") + Bytes { 0, 3, 0 } + jpeg)), jpeg },
        { "APIC PNG, empty description",
            Id3v2(3, Frame23("APIC", Bytes { 0 } + B("image/png") + Bytes { 0, 3, 0 } + png)), png },
        { "APIC PNG, Latin-1 description",
            Id3v2(4, Frame23("APIC", Bytes { 0 } + B("image/png") + Bytes { 0, 3 } + B("Front") + Bytes { 0 } + png)),
            png },
        { "APIC PNG, UTF-16 description",
            Id3v2(3, Frame23("APIC", Bytes { 1 } + B("image/png") + Bytes { 0, 3 } + utf16Cover + png)), png },
        { "APIC PNG, UTF-8 description",
            Id3v2(
                4, Frame23("APIC", Bytes { 3 } + B("image/png") + Bytes { 0, 3 } + B("\xC3\xA9") + Bytes { 0 } + png)),
            png },
        { "PIC PNG", Id3v2(2, Frame22("PIC", Bytes { 0 } + B("PNG") + Bytes { 3, 0 } + png)), png },
        { "PIC JPEG with description",
            Id3v2(2, Frame22("PIC", Bytes { 0 } + B("JPG") + Bytes { 3 } + B("d") + Bytes { 0 } + jpeg)), jpeg },
        { "fields that do not parse: the scan finds the JPEG",
            Id3v2(3, Frame23("APIC", Bytes { 0 } + B("image/jpeg") + noTerminator)), noTerminator },
        { "unknown encoding: the scan",
            Id3v2(3, Frame23("APIC", Bytes { 9 } + B("image/jpeg") + Bytes { 0, 3, 0 } + jpeg)), jpeg },
        { "size stored doubled is halved",
            Id3v2(3,
                B("APIC") + Be32(2 * uint32_t(jpeg.size() + 14)) + Bytes { 0, 0 } + Bytes { 0 } + B("image/jpeg")
                    + Bytes { 0, 3, 0 } + jpeg),
            jpeg },
        { "the last picture frame wins",
            Id3v2(3,
                Frame23("APIC", Bytes { 0 } + B("image/jpeg") + Bytes { 0, 3, 0 } + jpeg)
                    + Frame23("APIC", Bytes { 0 } + B("image/png") + Bytes { 0, 4, 0 } + png)),
            png },
        { "no picture bytes: an empty file",
            Id3v2(3, Frame23("APIC", Bytes { 0 } + B("image/png") + Bytes { 0, 3, 0 })), {} },
    };
    int n = 0;
    for (const PictureCase& c : cases) {
        const std::string name = "pic" + std::to_string(n++);
        // The zeros lie outside the size in the tag header; a reader that ran on into them would
        // lengthen the picture and fail the comparison.
        WideString path = Write(name + ".mp3", c.tag + Zeros(100));
        WideString picture = PathOf(name + ".bmp");
        TrackInfo info;
        EXPECT_TRUE(ReadId3Tags(path, info, &picture)) << c.name;
        // Checked apart from the content, because ReadBack also gives empty bytes for a missing
        // file, which would satisfy the last case.
        EXPECT_TRUE(std::filesystem::exists(folder / (name + ".bmp"))) << c.name;
        EXPECT_EQ(ReadBack(name + ".bmp"), c.written) << c.name;
    }
}

TEST_F(Picture, NothingWrittenWithoutAPath)
{
    WideString path
        = Write("a.mp3", Id3v2(3, Frame23("APIC", Bytes { 0 } + B("image/jpeg") + Bytes { 0, 3, 0 } + jpeg)));
    TrackInfo info;
    EXPECT_TRUE(ReadId3Tags(path, info, nullptr));
    // The parent folders are not created, so opening this path for writing fails; the tag read
    // still has to succeed.
    WideString unwritable = PathOf("no/such/folder/kiv.bmp");
    EXPECT_TRUE(ReadId3Tags(path, info, &unwritable));
    EXPECT_FALSE(std::filesystem::exists(folder / "no"));
}

TEST(PictureScan, TheOldHeuristicStaysAsTheFallback)
{
    // APIC: from 10 bytes in, the first 0xFF or the first byte after a zero run.
    Bytes apic = Bytes { 0 } + B("image/png") + Bytes { 0, 3, 0 } + png;
    // The single zeros at 10 and 12 do not count as a run. The three at 21 to 23 do, which gives
    // 24 and not 13, where the PNG starts.
    EXPECT_EQ(
        ScanPictureStart(apic.data(), apic.size(), PictureFrame::Apic), 13u + 11); // the 0x0D after the IHDR length
    Bytes pic = Bytes { 0 } + B("JPG") + Bytes { 3, 0 } + jpeg;
    EXPECT_EQ(ScanPictureStart(pic.data(), pic.size(), PictureFrame::Pic), 6u);
    Bytes none = Bytes { 0, 1, 2, 3 };
    // With nothing found the result is the size, one past the last byte.
    EXPECT_EQ(ScanPictureStart(none.data(), none.size(), PictureFrame::Pic), none.size());
    // A marker: a failed parse must leave the caller's value alone.
    size_t start = 99;
    EXPECT_FALSE(ParsePictureStart(none.data(), 0, PictureFrame::Apic, start));
    EXPECT_FALSE(ParsePictureStart(none.data(), 3, PictureFrame::Pic, start));
    EXPECT_EQ(start, 99u);
}
