/*
 * Checks how the data of a text frame, an encoding byte followed by the text, turns into
 * zero-terminated UTF-16. DecodeTextFrame is run over a table of encodings, byte order marks and
 * broken input, then over texts longer than its buffer. DecodeUtf8 is called directly to pin down
 * its return value and its use of a small buffer.
 */
#include "media/Id3Text.h"

#include "MediaFixtures.h"

using namespace kiv;
using namespace kiv::test;

namespace {

struct TextCase {
    const char* name;
    Bytes data;
    bool decodes;
    // Where decodes is false this is "untouched", the text the buffer held before the call.
    WideString text;
};

} // namespace

TEST(DecodeTextFrame, EveryEncoding)
{
    // In the four-byte UTF-8 case, 0xF0 0x9F 0x8E read as a three-byte form give (0x1F << 6) |
    // 0x0E = 0x07CE. The 0xB5 left over is a stray continuation byte, which ends the text before
    // the 'z'.
    const TextCase cases[] = {
        { "ANSI", Bytes { 0 } + B("Hello"), true, u"Hello" },
        { "ANSI is Windows-1252", Bytes { 0, 0x80, 0xE9, 0x9F }, true, u"\u20AC\u00E9\u0178" },
        { "ANSI stops at a zero", Bytes { 0 } + B("ab") + Bytes { 0 } + B("cd"), true, u"ab" },
        { "length 1 is empty", Bytes { 0 }, true, u"" },
        { "UTF-16 LE mark", Bytes { 1, 0xFF, 0xFE, 'A', 0, 'B', 0 }, true, u"AB" },
        { "UTF-16 BE mark", Bytes { 1, 0xFE, 0xFF, 0, 'A', 0, 'B' }, true, u"AB" },
        { "mark counts for any encoding but 0", Bytes { 3, 0xFF, 0xFE, 'x', 0 }, true, u"x" },
        { "odd count drops the last byte", Bytes { 1, 0xFF, 0xFE, 'A', 0, 'B' }, true, u"A" },
        { "UTF-16 stops at a zero unit", Bytes { 1, 0xFF, 0xFE, 'A', 0, 0, 0, 'B', 0 }, true, u"A" },
        { "mark only", Bytes { 1, 0xFF, 0xFE }, true, u"" },
        { "UTF-16BE without mark", Bytes { 2, 0x20, 0xAC, 0, 'z' }, true, u"\u20ACz" },
        { "UTF-8", Bytes { 3 } + B("caf\xC3\xA9 \xE2\x82\xAC"), true, u"caf\u00E9 \u20AC" },
        { "UTF-8 four bytes: one wrong character, then the end", Bytes { 3 } + B("a\xF0\x9F\x8E\xB5z"), true,
            WideString(u"a") + char16_t(0x07CE) },
        { "UTF-8 stray continuation ends",
            Bytes { 3 }
                + B("ab\x80"
                    "cd"),
            true, u"ab" },
        { "UTF-8 two-byte lead at the end", Bytes { 3 } + B("ab\xC3"), true, u"ab" },
        { "UTF-8 three-byte lead at the end", Bytes { 3 } + B("ab\xE2\x82"), true, u"ab" },
        { "UTF-16 without mark", Bytes { 1, 'A', 0, 'B', 0 }, false, u"untouched" },
        { "UTF-16 of length 1", Bytes { 1 }, false, u"untouched" },
        { "unknown encoding", Bytes { 7, 'A', 'B' }, false, u"untouched" },
        { "length 0", Bytes {}, false, u"untouched" },
    };
    for (const TextCase& c : cases) {
        char16_t out[255];
        // Ten units are the nine letters and their zero, so the buffer is a valid string even if
        // the call writes nothing.
        std::char_traits<char16_t>::copy(out, u"untouched", 10);
        // An empty vector may return a non-null pointer, so null is passed explicitly with length
        // 0.
        const uint8_t* data = c.data.empty() ? nullptr : c.data.data();
        EXPECT_EQ(DecodeTextFrame(data, c.data.size(), out, 255), c.decodes) << c.name;
        EXPECT_EQ(WideString(out), c.text) << c.name;
    }
}

TEST(DecodeTextFrame, LongTextsKeep254Characters)
{
    for (uint8_t encoding : { 0, 3 }) {
        Bytes data = Bytes { encoding } + Bytes(400, 'x');
        char16_t out[255];
        ASSERT_TRUE(DecodeTextFrame(data.data(), data.size(), out, 255));
        EXPECT_EQ(WideString(out).size(), 254u) << int(encoding);
    }
    // 400 units take 800 bytes here, so the limit has to count units, not bytes.
    Bytes wide = Bytes { 1, 0xFF, 0xFE };
    for (int i = 0; i < 400; ++i)
        wide = wide + Bytes { 'y', 0 };
    char16_t out[255];
    ASSERT_TRUE(DecodeTextFrame(wide.data(), wide.size(), out, 255));
    EXPECT_EQ(WideString(out), WideString(254, u'y'));
}

TEST(DecodeUtf8, StepsAndCapacity)
{
    char16_t out[4];
    // Three letters and the zero fill the buffer. The return is then the capacity, 4; when the
    // text fits, as below, it is the number of units without the zero.
    EXPECT_EQ(DecodeUtf8(reinterpret_cast<const uint8_t*>("abcdef"), out, 4), 4);
    EXPECT_EQ(WideString(out), u"abc");
    EXPECT_EQ(DecodeUtf8(reinterpret_cast<const uint8_t*>("\xC3\xA9"), out, 4), 1);
    EXPECT_EQ(WideString(out), u"\u00E9");
    EXPECT_EQ(DecodeUtf8(reinterpret_cast<const uint8_t*>(""), out, 4), 0);
    EXPECT_EQ(WideString(out), u"");
}
