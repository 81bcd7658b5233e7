/*
 * Checks conversion between UTF-8 and UTF-16 in both directions.
 */
#include "base/Text.h"

#include <gtest/gtest.h>

using namespace kiv;

TEST(Text, RoundTripsEveryPlane)
{
    // The characters take one, two, three, four and one bytes in UTF-8; the fourth needs a
    // surrogate pair in UTF-16.
    const WideString text = u"A\u00e9\u20ac\U0001F3B5z";
    EXPECT_EQ(Wide(Utf8(text)), text);
    EXPECT_EQ(Utf8(text), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5z");
}

TEST(Text, BrokenInputBecomesReplacementCharacters)
{
    struct Case {
        const char* name;
        std::string utf8;
        WideString wide;
    };
    // A cut-off but valid start gives one replacement; impossible sequences give one per byte.
    const Case cases[] = {
        { "lead byte at end", "ab\xE2\x82", u"ab\uFFFD" },
        { "stray continuation", "\x80x", u"\uFFFDx" },
        { "overlong", "\xC0\xAF", u"\uFFFD\uFFFD" },
        { "surrogate encoded", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Wide(c.utf8), c.wide) << c.name;
    EXPECT_EQ(Utf8(WideString(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}
