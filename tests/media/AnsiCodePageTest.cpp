/*
 * Checks how bytes in a chosen ANSI code page become UTF-16, first through AnsiToWide directly and
 * then through the ID3v1 and text-frame readers, which depend on the same setting. The code page
 * and the log output outlive a single test, so the fixture installs its own log before each test
 * and puts both back afterwards. A test selects the code page first and converts second, and may
 * then look at the captured lines to see whether a warning was written.
 */
#include "media/AnsiCodePage.h"
#include "base/Log.h"
#include "media/Id3Text.h"
#include "media/Id3v1.h"
#include "media/TrackInfo.h"

#include "MediaFixtures.h"

using namespace kiv;
using namespace kiv::test;

namespace {

class LogLines : public LogOutput {
public:
    void WriteLine(WideView text) override { lines.push_back(Utf8(text)); }
    std::vector<std::string> lines;
};

class AnsiCodePageTest : public ::testing::Test {
protected:
    void SetUp() override { SetLogOutput(&log); }
    void TearDown() override
    {
        SetAnsiCodePage(defaultAnsiCodePage);
        // The log output points at a member of this fixture, which is destroyed after TearDown, so
        // it has to be detached here.
        SetLogOutput(nullptr);
    }
    LogLines log;
};

WideString Convert(const Bytes& bytes, size_t capacity = 64)
{
    // Filled with '?' so that a terminator which is missing or misplaced shows up as extra
    // characters in the result.
    std::vector<char16_t> out(capacity, u'?');
    AnsiToWide(bytes.data(), bytes.size(), out.data(), capacity);
    return WideString(out.data());
}

} // namespace

TEST_F(AnsiCodePageTest, EachCodePageItsOwnLetters)
{
    struct Case {
        uint32_t codePage;
        Bytes bytes;
        WideString text;
    };
    const Case cases[] = {
        { 1252, { 0x80, 0xE9, 0x81, 0x9F }, u"\u20AC\u00E9\u0081\u0178" },
        { 1251, { 0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2 }, u"Привет" },
        { 1250, { 0xA3, 0xF3, 0x64, 0x9F }, u"Łódź" },
        { 1253, { 0xE1, 0xE8, 0xDE, 0xED, 0xE1 }, u"αθήνα" },
        { 932, { 0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA }, u"日本語" },
        { 936, { 0xD6, 0xD0, 0xCE, 0xC4 }, u"中文" },
        { 949, { 0xC7, 0xD1, 0xB1, 0xB9 }, u"한국" },
        { 28595, { 0xBF, 0xE0 }, u"Пр" },
        { 20866, { 0xF0, 0xD2 }, u"Пр" },
        { 65001, { 0xC3, 0xA9, 't', 0xC3, 0xA9 }, u"été" },
        // Bytes the code page lacks, and a lead byte at the end.
        { 1253, { 'a', 0xAA, 'b' }, u"a\uFFFDb" },
        { 932, { 'a', 0x93 }, u"a\uFFFD" },
        // The text stops at a zero byte.
        { 1251, { 0xC0, 0, 0xC1 }, u"А" },
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(SetAnsiCodePage(c.codePage)) << c.codePage;
        EXPECT_EQ(AnsiCodePage(), c.codePage);
        EXPECT_EQ(Convert(c.bytes), c.text) << c.codePage;
    }
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(AnsiCodePageTest, CapacityHoldsInEveryRoute)
{
    for (uint32_t codePage : { 1252u, 1251u, 932u }) {
        SetAnsiCodePage(codePage);
        EXPECT_EQ(Convert(B("abcdef"), 4), u"abc") << codePage;
        EXPECT_EQ(Convert(B("abcdef"), 1), u"") << codePage;
        // Capacity counts the terminator, so 3 leaves room for two units: two of six letters in
        // 1252 and 1251, two of three characters in 932.
        EXPECT_EQ(Convert(Bytes { 0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA }, 3).size(), 2u) << codePage;
        // Full after a letter, with a lead byte left over: no replacement
        // character past the end.
        EXPECT_EQ(Convert(Bytes { 0x93, 0xFA, 0x93 }, 2).size(), 1u) << codePage;
    }
}

TEST_F(AnsiCodePageTest, AnUnknownCodePageIsWindows1252AndSaysSo)
{
    // Starts from another code page, so that 1252 below proves a fallback and not a setting left
    // alone.
    SetAnsiCodePage(1251);
    EXPECT_FALSE(SetAnsiCodePage(12345));
    EXPECT_EQ(AnsiCodePage(), 1252u);
    EXPECT_EQ(Convert({ 0x80, 0xE9 }), u"\u20AC\u00E9");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("12345"), std::string::npos) << log.lines[0];
}

// The readers of unmarked tag text: ID3v1 fields and frames of encoding 0.
TEST_F(AnsiCodePageTest, Id3v1AndUnmarkedFramesUseIt)
{
    SetAnsiCodePage(1251);
    const Bytes block = Id3v1("\xCF\xF0\xE8\xE2\xE5\xF2", "\xC0", "\xC1", "1999", 0, 1);
    TrackInfo info;
    ASSERT_TRUE(ParseId3v1Tag(block.data(), info));
    EXPECT_EQ(info.title, u"Привет");
    EXPECT_EQ(info.artist, u"А");
    char16_t text[32];
    const Bytes frame = Bytes { 0 } + B("\xC1\xC2");
    ASSERT_TRUE(DecodeTextFrame(frame.data(), frame.size(), text, 32));
    EXPECT_EQ(WideString(text), u"БВ");
}
