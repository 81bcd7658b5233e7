/*
 * Runs one scan with the debug log on and reads the log back, to check the order in which folders
 * are searched: first the whole walk, then one listing for each album found.
 */
#include "LibraryFixture.h"

#include "app/DebugLog.h"
#include "library/ScanLibrary.h"

#include <fstream>
#include <iterator>

using namespace kiv;
using namespace kiv::test;

namespace {

class ScanLog : public LibraryFixture {
protected:
    // The messages of the log, without time and memory.
    std::vector<std::string> Messages()
    {
        // Closed first, so that nothing is still being written to the file when it is read.
        CloseDebugLog();
        std::ifstream in(root / "kiv.log", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        WideString text;
        // Two bytes, low one first, make one UTF-16 unit: 0x41 0x00 gives "A". An odd last byte is
        // left out.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            text.push_back(char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8));
        std::vector<std::string> messages;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find(u"\r\n", start);
            WideString line = text.substr(start, end - start);
            // Without a tab rfind() gives npos, and npos + 1 is 0, so such a line is kept whole.
            messages.push_back(Utf8(line.substr(line.rfind(u'\t') + 1)));
            start = end == WideString::npos ? text.size() : end + 2;
        }
        return messages;
    }
};

} // namespace

TEST_F(ScanLog, WalkThenOneListingPerAlbum)
{
    File("F/b.mp3");
    File("F/x/a.wav");
    const std::string f = (root / "F").string();
    SetDebugLogging(true);
    OpenDebugLogAt(Path("kiv.log"));
    libraryLists.scanRoot = Path("F");
    ASSERT_EQ(ScanLibrary(), 2);
    std::vector<std::string> messages = Messages();

    // The walk meets b.mp3 and x in the file system's order.
    const std::vector<std::string> trackFirst
        = { "ds:" + f + "/*", "sf:" + f, "s:" + f + "/x", "ds:" + f + "/x/*", "sf:" + f + "/x" };
    const std::vector<std::string> folderFirst
        = { "ds:" + f + "/*", "s:" + f + "/x", "ds:" + f + "/x/*", "sf:" + f + "/x", "sf:" + f };
    const std::vector<std::string> listing
        = { "search:" + f + "/*", "mf:" + f + "/b.mp3", "search:" + f + "/x/*", "mf:" + f + "/x/a.wav", "quit" };
    // Five messages of the walk and five of the listing. It must stop here on another count, as
    // the slices below would run past the end.
    ASSERT_EQ(messages.size(), 10u);
    std::vector<std::string> walk(messages.begin(), messages.begin() + 5);
    EXPECT_TRUE(walk == trackFirst || walk == folderFirst) << ::testing::PrintToString(walk);
    EXPECT_EQ(std::vector<std::string>(messages.begin() + 5, messages.end()), listing);
}
