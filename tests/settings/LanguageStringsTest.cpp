/*
 * Tests how translated texts are read from a language file and what happens when a file or key is
 * missing or malformed. Most tests build the file's text in memory, encode it with Utf16, and pass
 * it to Read, which goes through a real temporary file. LanguageStrings starts out in English, so
 * a text that was not found shows as the English default.
 */
#include "settings/LanguageStrings.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

using namespace kiv;

namespace {

// Low byte first, matching the mark FF FE: a Q becomes 51 00.
std::string Utf16(WideView text, bool byteOrderMark = true)
{
    std::string bytes = byteOrderMark ? "\xFF\xFE" : "";
    for (char16_t c : text) {
        bytes.push_back(char(c & 0xFF));
        bytes.push_back(char(c >> 8));
    }
    return bytes;
}

// The folder lives only for this call; the strings are filled before it is removed.
LanguageStrings Read(const std::string& bytes)
{
    TestFolder folder;
    folder.Write("lang.ini", bytes);
    LanguageStrings strings;
    ReadLanguageFile(folder.Wide("lang.ini"), &strings);
    return strings;
}

} // namespace

TEST(LanguageStrings, MissingFileOrKeysKeepEnglish)
{
    LanguageStrings strings;
    ReadLanguageFile(u"/nonexistent/lang.ini", &strings);
    EXPECT_EQ(strings.ok, u"OK");
    EXPECT_EQ(strings.nowPlaying, u"Now Playing");
    strings = Read("");
    EXPECT_EQ(strings.flightMode, u"Flight Mode");
}

TEST(LanguageStrings, OnlyQuitChangesOnlyQuit)
{
    LanguageStrings strings = Read(Utf16(u"s_Quit=Beenden\r\n"));
    EXPECT_EQ(strings.quit, u"Beenden");
    LanguageStrings english;
    EXPECT_EQ(strings.ok, english.ok);
    EXPECT_EQ(strings.noService, english.noService);
    EXPECT_EQ(strings.flightMode, english.flightMode);
    EXPECT_EQ(strings.cancel, english.cancel);
    EXPECT_EQ(strings.nowPlaying, english.nowPlaying);
}

TEST(LanguageStrings, ValuesFollowTheFileRules)
{
    // The member pointer picks the text to compare, so one table covers several fields. Limits
    // count characters: the 14 letters A to N are cut after J.
    struct Case {
        const char* why;
        WideString file;
        WideString LanguageStrings::*field;
        WideString expected;
    } cases[] = {
        { "OK is cut to 10", u"s_OK=ABCDEFGHIJKLMN\r\n", &LanguageStrings::ok, u"ABCDEFGHIJ" },
        { "others are cut to 30", u"s_Cancel=" + WideString(40, u'x') + u"\r\n", &LanguageStrings::cancel,
            WideString(30, u'x') },
        { "a leading space stays", u"s_Cancel= Abbrechen\r\n", &LanguageStrings::cancel, u" Abbrechen" },
        { "the first of two wins", u"s_OK=Ja\r\ns_OK=Nein\r\n", &LanguageStrings::ok, u"Ja" },
        { "keys are found mid-line", u"xx s_OK=Si\r\n", &LanguageStrings::ok, u"Si" },
        { "an empty value is empty", u"s_OK=\r\ns_Quit=Q\r\n", &LanguageStrings::ok, u"" },
        { "LF alone runs on", u"s_Quit=Q\ns_OK=Y\r\n", &LanguageStrings::quit, u"Q\ns_OK=Y" },
        { "case matters", u"S_OK=Nope\r\n", &LanguageStrings::ok, u"OK" },
        { "the value ends at the text's end", u"s_NowPlaying=Jetzt", &LanguageStrings::nowPlaying, u"Jetzt" },
        { "a NUL ends a value", WideString(u"s_OK=A\0B", 8), &LanguageStrings::ok, u"A" },
    };
    // The NUL case above passes its length of 8 because the constructor would otherwise stop at
    // the NUL and lose the B.
    for (const Case& c : cases)
        EXPECT_EQ(Read(Utf16(c.file)).*c.field, c.expected) << c.why;
}

TEST(LanguageStrings, EightBitFilesAndKeysPastTheFirst512BytesChangeNothing)
{
    // Without the two-byte encoding the keys are not recognised, even though they are spelled
    // correctly.
    EXPECT_EQ(Read("s_OK=Ja\r\ns_Quit=Ende\r\n").quit, u"Quit");
    // 254 characters of filler and the BOM put the key across the limit.
    WideString late = WideString(254, u' ') + u"s_Quit=Ende\r\n";
    // The mark and filler take 2 + 508 = 510 bytes, so only the key's first letter lies within
    // 512.
    EXPECT_EQ(Read(Utf16(late)).quit, u"Quit");
    WideString early = WideString(240, u' ') + u"s_Quit=Ende\r\n";
    // Here the filler ends at byte 482 and the value at byte 504, inside the limit.
    EXPECT_EQ(Read(Utf16(early)).quit, u"Ende");
}

// The second argument is the number of characters that may be read. The key takes 5: with fewer
// the default comes back, with exactly 5 the value is found but empty, and with 7 two of its
// characters are seen.
TEST(LanguageStrings, FindLangValueStaysInsideItsBound)
{
    const char16_t text[] = u"s_OK=Hello";
    EXPECT_EQ(FindLangValue(text, 0, u"s_OK=", u"OK", 10), u"OK");
    EXPECT_EQ(FindLangValue(text, 4, u"s_OK=", u"OK", 10), u"OK"); // the key does not fit
    EXPECT_EQ(FindLangValue(text, 5, u"s_OK=", u"OK", 10), u"");
    EXPECT_EQ(FindLangValue(text, 7, u"s_OK=", u"OK", 10), u"He");
}
