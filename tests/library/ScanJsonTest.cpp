/*
 * Checks the JSON text made from a library scan, its nesting, order, track count and escaping,
 * against strings built by hand from the fixture's scratch root.
 */
#include "LibraryFixture.h"

#include "library/ScanJson.h"

using namespace kiv;
using namespace kiv::test;

namespace {

class ScanJson : public LibraryFixture { };

} // namespace

TEST_F(ScanJson, ListsAlbumsAndTracksInPlayerOrder)
{
    File("F/b.mp3");
    File("F/A.MP3");
    File("F/x/a.wav");
    File("F/x/cover.jpg");
    File("F/q\"uote\\/t.wma");
    const std::string base = root.string();
    const std::string expected = "{\"root\":\"" + base + "/F\",\"albums\":[" + "{\"folder\":\"" + base
        + "/F\",\"tracks\":[\"" + base + "/F/A.MP3\",\"" + base + "/F/b.mp3\"]}," + "{\"folder\":\"" + base
        + "/F/q\\\"uote\\\\\",\"tracks\":[\"" + base + "/F/q\\\"uote\\\\/t.wma\"]}," + "{\"folder\":\"" + base
        + "/F/x\",\"tracks\":[\"" + base + "/F/x/a.wav\"]}" + "],\"trackCount\":4}";
    EXPECT_EQ(ScanLibraryJson(Path("F")), expected);
    EXPECT_EQ(libraryLists.scanTracks.size(), 4u);
}

TEST_F(ScanJson, EmptyScanAndControlCharacters)
{
    EXPECT_EQ(ScanLibraryJson(Path()), "{\"root\":\"" + root.string() + "\",\"albums\":[],\"trackCount\":0}");
    std::string out;
    AppendJsonString(out, u"a\tb\x01\n\u00e9\u20ac\U0001F3B5");
    EXPECT_EQ(out, "\"a\\tb\\u0001\\n\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5\"");
    out.clear();
    // Half a surrogate pair has no UTF-8 form; U+FFFD takes its place.
    AppendJsonString(out, WideString(1, char16_t(0xD800)));
    EXPECT_EQ(out, "\"\xEF\xBF\xBD\"");
}
