/*
 * Pins down the rules for names and paths that scanning and sorting rest on: which file names are
 * tracks, how names compare and sort without case, how paths are split and joined, and how long a
 * UTF-8 name is in UTF-16 units. The functions are called directly with literal input, so no files
 * or shared state are involved.
 */
#include "library/CompareNames.h"
#include "media/FolderPath.h"
#include "media/TrackFileName.h"

#include <gtest/gtest.h>

using namespace kiv;

TEST(TrackFileName, ExtensionsInEitherCase)
{
    struct Case {
        const char16_t* name;
        bool track;
    };
    const Case cases[] = {
        { u"SONG.MP3", true },
        { u"song.Wav", true },
        { u"a.mp2", true },
        { u"b.WmA", true },
        { u".mp3", true },
        { u"song.mp4", true },
        { u"song.ogg", true },
        { u"mp3", false },
        { u"song.mp3 ", false },
        { u"songmp3", false },
        { u"", false },
        { u"x.wave", false },
        { u"x.m3u", false },
        { u"A.FLAC", true },
        { u"b.Opus", true },
        { u"c.oga", true },
        { u"d.m4a", true },
        { u"e.aac", true },
        { u"f.wv", true },
        { u"g.APE", true },
        { u"h.mpc", true },
        { u"i.aiff", true },
        { u".wv", true },
        { u"wv", false },
        { u"x.flac2", false },
        { u"x.jpg", false },
        { u"x.lac", false },
        { u"x.éwv", false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsTrackFileName(WideView(c.name)), c.track) << Utf8(c.name);
        // The UTF-8 overload has to agree with the wide one on each name in the table.
        EXPECT_EQ(IsTrackFileName(std::string_view(Utf8(c.name))), c.track) << Utf8(c.name);
    }
    EXPECT_TRUE(IsTrackFileName(std::string_view("\xC3\xA9t\xC3\xA9.mp3")));
}

TEST(CompareNames, OrdersWithoutCaseAndPrefixFirst)
{
    std::vector<WideString> names = { u"Cherry", u"banana", u"Disc 2", u"Apple", u"Disc" };
    SortNames(names);
    EXPECT_EQ(names, (std::vector<WideString> { u"Apple", u"banana", u"Cherry", u"Disc", u"Disc 2" }));

    EXPECT_TRUE(CompareNames(u"Disc", u"Disc 2"));
    EXPECT_FALSE(CompareNames(u"Disc 2", u"Disc"));
    // Names that differ only in case come before each other in neither direction, which is how a
    // sort recognises equals.
    EXPECT_FALSE(CompareNames(u"same", u"SAME"));
    EXPECT_FALSE(CompareNames(u"SAME", u"same"));
    EXPECT_TRUE(CompareNames(u"", u"a"));
    // Characters compare by their lower case code: '_' (0x5F) follows 'Z'
    // (0x5A) but comes before 'z'.
    EXPECT_TRUE(CompareNames(u"_x", u"Zed"));
    // The first letters are equal once lowered, so 'c' before 'd' decides.
    EXPECT_TRUE(CompareNames(u"\u00C9cole", u"\u00E9d"));
}

TEST(CompareNames, SortIsStableForEqualNames)
{
    std::vector<WideString> names = { u"b", u"A", u"a", u"B", u"a" };
    SortNames(names);
    // Equal names keep their input order: "A" came before both "a", and "b" before "B".
    EXPECT_EQ(names, (std::vector<WideString> { u"A", u"a", u"a", u"b", u"B" }));
}

TEST(CompareNames, LowerCaseOfSixteenBitLetters)
{
    EXPECT_EQ(LowerCase(u'A'), u'a');
    EXPECT_EQ(LowerCase(u'z'), u'z');
    // '[' is the code right after 'Z', so it catches a range that runs one too far.
    EXPECT_EQ(LowerCase(u'['), u'[');
    EXPECT_EQ(LowerCase(u'\u00C0'), u'\u00E0');
    EXPECT_EQ(LowerCase(u'\u00D7'), u'\u00D7'); // the multiplication sign has no case
    EXPECT_EQ(LowerCase(u'\u0100'), u'\u0101');
    // Here the capital has the odd code, whereas in the pair U+0100 and U+0101 it has the even
    // one.
    EXPECT_EQ(LowerCase(u'\u0139'), u'\u013A');
    // This small letter lies far below its capital, not one code above it.
    EXPECT_EQ(LowerCase(u'\u0178'), u'\u00FF');
    EXPECT_EQ(LowerCase(u'\u017D'), u'\u017E');
    EXPECT_EQ(LowerCase(u'\u0391'), u'\u03B1');
    EXPECT_EQ(LowerCase(u'\u0416'), u'\u0436');
    // The distance is 0x50 here but 0x20 for U+0416, so one offset does not serve all Cyrillic
    // capitals.
    EXPECT_EQ(LowerCase(u'\u0401'), u'\u0451');
    EXPECT_TRUE(EqualNamesIgnoringCase(u"/Music/\u0416.MP3", u"/music/\u0436.mp3"));
    EXPECT_FALSE(EqualNamesIgnoringCase(u"/a", u"/ab"));
}

TEST(FolderPath, ParentChildAndPattern)
{
    EXPECT_EQ(ParentFolder(u"/music/album/a.mp3"), u"/music/album");
    // When the only slash is the leading one the parent is empty, not "/".
    EXPECT_EQ(ParentFolder(u"/music"), u"");
    EXPECT_EQ(ParentFolder(u"/a.mp3"), u""); // a file directly in the root has no album folder
    EXPECT_EQ(ParentFolder(u"a.mp3"), u"");
    EXPECT_EQ(ParentFolder(u""), u"");

    EXPECT_EQ(ChildPath(u"/", u"music"), u"/music");
    EXPECT_EQ(ChildPath(u"/music", u"a.mp3"), u"/music/a.mp3");
    // A folder browser entry is "/" and its name: below the root it stands alone.
    EXPECT_EQ(EntryPath(u"/", u"/tmp"), u"/tmp");
    EXPECT_EQ(EntryPath(u"/home/user", u"/Music"), u"/home/user/Music");
    EXPECT_EQ(SearchPattern(u"/"), u"/*");
    EXPECT_EQ(SearchPattern(u"/music"), u"/music/*");
}

TEST(FolderPath, Utf16LengthOfNames)
{
    EXPECT_EQ(Utf16Length("abc"), 3);
    EXPECT_EQ(Utf16Length("\xC3\xA9"), 1);
    EXPECT_EQ(Utf16Length("\xE2\x82\xAC"), 1);
    EXPECT_EQ(Utf16Length("\xF0\x9F\x8E\xB5"), 2); // a surrogate pair
    EXPECT_EQ(Utf16Length("caf\xE9.mp3"), -1); // Latin-1, not UTF-8
    // An overlong form of '/', which is not valid UTF-8.
    EXPECT_EQ(Utf16Length("\xC0\xAF"), -1);
    // The three-byte sequence breaks off after two bytes, so the whole name is refused, not just
    // its tail.
    EXPECT_EQ(Utf16Length("ab\xE2\x82"), -1);
}
