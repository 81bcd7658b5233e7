/*
 * Checks that a tag file's format is told from its first bytes, and that reading damaged files
 * stays within the bytes given. The first test feeds small made-up heads to the sniffer; the
 * second cuts seed files short, sniffs each piece and hands it to the reader with the format
 * found.
 */
#include "platform/tags/TagFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace kiv;

namespace {

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A literal with zero bytes in it, whole.
template <size_t N> std::vector<uint8_t> Bytes(const char (&text)[N])
{
    // N counts the literal's closing zero, so N - 1 drops that one and keeps the zeros inside,
    // where a conversion to std::string would stop at the first.
    return std::vector<uint8_t>(text, text + N - 1);
}

// An Ogg page header whose one segment starts with the codec's packet.
std::vector<uint8_t> OggPage(const std::string& packet)
{
    // 4 bytes of OggS and 22 zeros put the segment count, 1, at offset 26 and the segment's
    // length, 0x1E or 30, at 27. The packet starts at 28, where the codec's name is looked for.
    std::string page = std::string("OggS") + std::string(22, '\0') + '\x01' + '\x1E' + packet;
    return Bytes(page);
}

} // namespace

TEST(TagFile, TheFirstBytesTellTheFormat)
{
    struct Case {
        std::vector<uint8_t> head;
        TagFileFormat format;
    };
    // The None cases matter as much as the others: a container's mark is not enough without the
    // right type behind it, as with RIFF and AIFF, and a head cut short, such as fLa, must not
    // match.
    const Case cases[] = {
        { Bytes("fLaC\0\0\0\x22"), TagFileFormat::Flac },
        { OggPage("\x01vorbis"), TagFileFormat::Vorbis },
        { OggPage("OpusHead"), TagFileFormat::Opus },
        { OggPage("\x7F"
                  "FLAC"),
            TagFileFormat::OggFlac },
        { OggPage("Speex   "), TagFileFormat::Speex },
        { OggPage("\x80theora"), TagFileFormat::None },
        { Bytes(std::string("\0\0\0\x20", 4) + "ftypM4A "), TagFileFormat::Mp4 },
        { Bytes("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C"), TagFileFormat::Asf },
        { Bytes("wvpk"), TagFileFormat::WavPack },
        { Bytes("MAC \x96\x0F"), TagFileFormat::Ape },
        { Bytes("MPCK"), TagFileFormat::Musepack },
        { Bytes("MP+\x07"), TagFileFormat::Musepack },
        { Bytes("TTA1"), TagFileFormat::TrueAudio },
        { Bytes(std::string("FORM\0\0\0\0AIFF", 12)), TagFileFormat::Aiff },
        { Bytes(std::string("RIFF\0\0\0\0AIFF", 12)), TagFileFormat::None },
        { Bytes(std::string("RIFF\0\0\0\0WAVE", 12)), TagFileFormat::None },
        { Bytes("ID3\x04"), TagFileFormat::None },
        { Bytes("\xFF\xFB\x90\x00"), TagFileFormat::None },
        { Bytes("OggS"), TagFileFormat::None },
        { Bytes("fLa"), TagFileFormat::None },
        { {}, TagFileFormat::None },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SniffTagFile(c.head.data(), c.head.size()), c.format) << std::string(c.head.begin(), c.head.end());
    EXPECT_STREQ(TagFileFormatName(TagFileFormat::Asf), "wma");
    EXPECT_STREQ(TagFileFormatName(TagFileFormat::Mp4), "mp4");
    EXPECT_STREQ(TagFileFormatName(TagFileFormat::None), "none");
}

// Broken files the fuzzer found: a Musepack stream header whose field the
// library reads as a negative length must not become a 4 GB read.
TEST(TagFile, BrokenFilesAreRefusedOrReadWithinTheirBytes)
{
    const std::string seeds = std::string(KIV_SOURCE_DIR) + "/fuzz/corpus/tag-file/";
    for (const char* name : { "negative-length.mpc", "seed.flac", "seed.opus", "seed.m4a", "seed.wma" }) {
        std::ifstream in(seeds + name, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        // A seed that cannot be opened reads as empty, and the loop below would then test nothing.
        ASSERT_FALSE(bytes.empty()) << name;
        for (size_t cut : { bytes.size(), bytes.size() / 2, size_t(30) }) {
            TagFileFormat format = SniffTagFile(bytes.data(), cut);
            // A piece that is not recognised is still read, as Musepack, so the reader meets bytes
            // that do not fit its format.
            if (format == TagFileFormat::None)
                format = TagFileFormat::Musepack;
            TagFileInfo info;
            std::vector<uint8_t> picture;
            ReadTagFileMemory(bytes.data(), cut, format, info, &picture);
            // Whether the read succeeds is left open. A picture larger than the input would mean
            // that a length in the file was believed unchecked.
            EXPECT_LE(picture.size(), cut) << name;
        }
    }
}
