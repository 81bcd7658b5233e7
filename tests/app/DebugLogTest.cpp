/*
 * Checks the debug log by writing to a real file in a temporary folder and reading its bytes back.
 * A simulated clock fixes the time printed at the head of a line, so the tests can compare it
 * exactly. Messages pass through the open log into UTF-16LE lines, and closing the log adds a last
 * "quit" line, which is why the line counts are one higher than the messages sent. The log and the
 * clock are global to the program, so the fixture installs them and puts them back around each
 * test.
 */
#include "app/DebugLog.h"
#include "../platform/ScopedEnv.h"
#include "LogBytes.h"
#include "platform/clock/sim/SimClock.h"
#include "platform/system/ExclusiveFile.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>

#include <regex>

namespace kiv {
namespace {

class DebugLogTest : public ::testing::Test {
protected:
    DebugLogTest()
    {
        clock.SetLocalTime({ 2026, 5, 6, 9, 5, 3, 3 });
        SetClock(&clock);
        path = folder.path + "/kiv.log";
    }
    // The log is closed before the clock is taken away, because closing an open log still writes a
    // timed "quit" line. It also covers a test that a failed ASSERT ended early.
    ~DebugLogTest() override
    {
        CloseDebugLog();
        SetClock(nullptr);
    }

    // Splits at each CR LF and drops the two characters. A remainder after the last one leaves
    // start short of the text's size and fails the test. A missing or empty file gives no lines
    // and passes here, so callers check the count themselves.
    std::vector<std::string> Lines()
    {
        std::string text = Utf8(test::DecodeUtf16Le(test::ReadBytes(path)));
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(text.substr(start, end - start));
        EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
        return lines;
    }

    test::TempFolder folder;
    SimClock clock;
    std::string path;
};

TEST_F(DebugLogTest, LinesAreUtf16LeWithTimeMemoryAndText)
{
    OpenDebugLogAt(Wide(path));
    ASSERT_TRUE(DebugLogIsOpen());
    LogMessage(" kiv v%s", "0.38");
    clock.Advance(61000);
    // The last character is U+1D11E, outside the 16-bit range, so the log must store it as the
    // pair D834 DD1E and read back the same four UTF-8 bytes.
    LogMessage("<%s> %d", "/media/Müsic/\xF0\x9D\x84\x9E", -4);
    CloseDebugLog();
    EXPECT_FALSE(DebugLogIsOpen());

    std::string bytes = test::ReadBytes(path);
    ASSERT_GE(bytes.size(), 4u);
    // The explicit length 4 is needed because a string built from the bare literal would end at
    // its first zero byte.
    EXPECT_EQ(bytes.substr(0, 4),
        std::string("0\0"
                    "9\0",
            4))
        << "no byte-order mark";
    EXPECT_EQ(bytes.size() % 2, 0u);

    auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    std::regex shape(R"(^(\d\d:\d\d:\d\d) \t(\d+) \t(.*)$)");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(lines[0], match, shape)) << lines[0];
    EXPECT_EQ(match[1], "09:05:03");
    EXPECT_GT(std::stoll(match[2]), 0) << "free memory";
    EXPECT_EQ(match[3], " kiv v0.38");
    ASSERT_TRUE(std::regex_match(lines[1], match, shape));
    // 61000 ms after 09:05:03 is one minute and one second later.
    EXPECT_EQ(match[1], "09:06:04");
    EXPECT_EQ(match[3], "</media/Müsic/\xF0\x9D\x84\x9E> -4");
    ASSERT_TRUE(std::regex_match(lines[2], match, shape));
    EXPECT_EQ(match[3], "quit");
}

TEST_F(DebugLogTest, LongMessagesAreCutAndLinesStillEnd)
{
    OpenDebugLogAt(Wide(path));
    LogMessage("%s", std::string(600, 'x').c_str());
    LogLine(std::u16string(400, u'y'));
    // A pair of surrogates across the cut is dropped whole.
    std::string clef = "\xF0\x9D\x84\x9E";
    std::string pairs;
    for (int i = 0; i < 200; ++i)
        pairs += clef;
    LogMessage("%s", pairs.c_str());
    CloseDebugLog();

    std::u16string text = test::DecodeUtf16Le(test::ReadBytes(path));
    std::vector<std::u16string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find(u"\r\n", start)) != std::u16string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start + 2));
    ASSERT_EQ(lines.size(), 4u);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(lines[i].size(), 259u) << "a full line uses the whole buffer, CR LF included";
    // A pair needs two units, so the line may end one short. With a head of 19 units, 257 - 19 =
    // 238 holds 119 whole pairs and the line is 259 long; with 20, only 236 of 237 are used and it
    // is 258.
    EXPECT_GE(lines[2].size(), 258u);
    EXPECT_LE(lines[2].size(), 259u);
    std::u16string last = lines[2].substr(0, lines[2].size() - 2);
    ASSERT_FALSE(last.empty());
    EXPECT_TRUE(last.back() < 0xD800 || last.back() > 0xDBFF) << "no half pair at the cut";
}

TEST_F(DebugLogTest, MessageBufferHolds255Characters)
{
    OpenDebugLogAt(Wide(path));
    // The memory figure makes the head as long as it makes it; a short one
    // leaves room for the whole message buffer, so measure the message alone.
    LogMessage("%s", std::string(300, 'm').c_str());
    CloseDebugLog();
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    // The message holds no tab, so the last tab ends the head. All of it is ASCII, so UTF-8 bytes
    // count as characters.
    size_t tab = lines[0].rfind('\t');
    size_t message = lines[0].size() - tab - 1;
    size_t head = tab + 1;
    // With a seven-digit memory figure the head is 10 + 7 + 2 = 19 characters, leaving 257 - 19 =
    // 238 for the message.
    EXPECT_EQ(message, std::min<size_t>(255, 257 - head));
}

TEST_F(DebugLogTest, EachOpenEmptiesTheFile)
{
    OpenDebugLogAt(Wide(path));
    LogMessage("first run");
    CloseDebugLog();
    OpenDebugLogAt(Wide(path));
    LogMessage("second run");
    CloseDebugLog();
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("second run"), std::string::npos);
}

TEST_F(DebugLogTest, ASecondInstanceCannotTouchTheRunningLog)
{
    OpenDebugLogAt(Wide(path));
    LogMessage("running player");
    std::string before = test::ReadBytes(path);

    // Another open of the same file, as a second process would make it.
    ExclusiveFile second;
    EXPECT_FALSE(second.OpenTruncated(Wide(path)));
    second.Write("junk", 4);
    // Unchanged bytes prove two things: the refused open did not empty the file, and the write
    // after it went nowhere.
    EXPECT_EQ(test::ReadBytes(path), before);

    CloseDebugLog();
    EXPECT_TRUE(second.OpenTruncated(Wide(path))) << "free again once the player closed it";
}

TEST_F(DebugLogTest, TheLogItselfWritesWhateverDebugOnSays)
{
    // Call sites of conditional lines test the setting; the always-written
    // lines and "quit" must go out with it off.
    SetDebugLogging(false);
    OpenDebugLogAt(Wide(path));
    LogMessage(" kiv v0.38");
    CloseDebugLog();
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].ends_with(" \t kiv v0.38"));
    EXPECT_TRUE(lines[1].ends_with(" \tquit"));
}

TEST_F(DebugLogTest, WithoutAFileNothingHappens)
{
    // The parent folder does not exist, so the open fails. Writing and closing must then still be
    // harmless calls.
    OpenDebugLogAt(Wide(folder.path + "/missing/kiv.log"));
    EXPECT_FALSE(DebugLogIsOpen());
    LogMessage("goes nowhere");
    CloseDebugLog();
}

} // namespace
} // namespace kiv
