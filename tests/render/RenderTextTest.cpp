#include "render/RenderText.h"
#include "platform/display/Display.h"
#include "platform/font/TextFont.h"
#include "render/BidiRuns.h"
#include "render/DrawImage.h"
#include "render/LoadImage.h"
#include "render/Screen.h"
#include "render/TextLayout.h"

#include "TestScreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace kiv;
using kiv::test::OwnedImage;
using kiv::test::TestScreen;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kDark = 657930; // RGB(10, 10, 10)
constexpr uint32_t kLabelGrey = 13158600; // RGB(200, 200, 200)

int32_t Extent(int height, int weight, std::u16string_view text)
{
    TextFont* font = GetTextFont(height, weight);
    int32_t w = 0;
    for (char32_t c : CodePoints(text.data(), text.size()))
        w += font->Glyph(c).advance;
    return w;
}

// Columns holding any pixel other than the background, per line band.
std::pair<int, int> InkColumns(const Image& image, int top, int bottom, uint16_t background)
{
    int first = image.width, last = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.pixels[y * image.width + x] != background) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return { first, last };
}

// The display reports a quarter turn, as --rotate 1 makes it.
struct TurnedDisplay {
    TurnedDisplay()
        : saved(GetDisplayOptions())
    {
        GetDisplayOptions().rotation = 1;
        GetDisplayOptions().rotationGiven = true;
    }
    ~TurnedDisplay() { GetDisplayOptions() = saved; }
    const DisplayOptions saved;
};

} // namespace

TEST(RenderText, ColoursAsTheSystemRendererStoresThem)
{
    EXPECT_EQ(TextColour565(kWhite), 0xFFDF);
    EXPECT_EQ(TextColour565(0), 0x0000);
    EXPECT_EQ(TextColour565(kLabelGrey), 0xCE59);
    EXPECT_EQ(TextColour565(kDark), 0x0841);
}

TEST(RenderText, ExtentModeIsTheOneLineExtent)
{
    TestScreen t(240, 320);
    OwnedImage image;
    ASSERT_TRUE(RenderText(image, &t.screen, 15, 700, kDark, u"OK", 0, 0, 0, kLabelGrey));
    EXPECT_EQ(image.width, Extent(15, 700, u"OK"));
    EXPECT_GT(image.width, 10);
    EXPECT_EQ(image.height, 15);
    EXPECT_EQ(image.hasAlpha, 0u);
    EXPECT_EQ(image.At(0, 0), 0xCE59); // the key for keyed drawing
    std::set<uint16_t> colours(image.pixels, image.pixels + image.width * image.height);
    EXPECT_TRUE(colours.count(0x0841)) << "solid glyph pixels";
    EXPECT_GT(colours.size(), 3u) << "anti-aliased edges mixed with the background";
    for (uint16_t c : colours)
        EXPECT_EQ(c & 0x20, 0) << std::hex << c; // lowest green bit always 0

    // Bold is wider than regular; an ampersand is a character like any other.
    EXPECT_GT(Extent(15, 700, u"Now Playing"), Extent(15, 400, u"Now Playing"));
    ASSERT_TRUE(RenderText(image, &t.screen, 15, 400, kWhite, u"A&B", 0, 0, 0, 0));
    EXPECT_EQ(image.width, Extent(15, 400, u"A") + Extent(15, 400, u"&") + Extent(15, 400, u"B"));
}

TEST(RenderText, WhiteOnBlackKeepsTheLowGreenBitClear)
{
    TestScreen t(240, 320);
    OwnedImage image;
    ASSERT_TRUE(RenderText(image, &t.screen, 22, 700, kWhite, u"IIII", 0, 0, 0, 0));
    std::set<uint16_t> colours(image.pixels, image.pixels + image.width * image.height);
    EXPECT_TRUE(colours.count(0xFFDF));
    EXPECT_FALSE(colours.count(0xFFFF));
    EXPECT_TRUE(colours.count(0x0000));
}

TEST(RenderText, BoxModeWrapsAndCentresEachLine)
{
    TestScreen t(240, 320);
    OwnedImage image;
    const std::u16string title = u"A rather long title that cannot possibly fit on one line of the box";
    ASSERT_TRUE(RenderText(image, &t.screen, 16, 400, kWhite, title, 17, 1, -70, 0));
    EXPECT_EQ(image.width, 170);
    ASSERT_GE(image.height, 3 * 16);
    EXPECT_EQ(image.height % 16, 0);
    const int lines = image.height / 16;
    for (int n = 0; n < lines; ++n) {
        auto [first, last] = InkColumns(image, n * 16, n * 16 + 16, 0);
        ASSERT_LE(first, last) << "line " << n;
        // Centred: the margins differ by no more than the glyph bearings.
        EXPECT_NEAR(first, image.width - 1 - last, 4) << "line " << n;
    }
    // Left-aligned wrapping (16) starts every line at the left edge.
    ASSERT_TRUE(RenderText(image, &t.screen, 16, 400, kWhite, title, 16, 1, -70, 0));
    EXPECT_EQ(image.height / 16, lines);
    EXPECT_LE(InkColumns(image, 16, 32, 0).first, 2);

    // The same call on a display turned by a quarter uses its longer side.
    TurnedDisplay turned;
    ASSERT_TRUE(RenderText(image, &t.screen, 16, 400, kWhite, title, 17, 1, -70, 0));
    EXPECT_EQ(image.width, 250);
}

TEST(RenderText, LineBreaksAndSingleLine)
{
    TestScreen t(240, 320);
    OwnedImage image;
    ASSERT_TRUE(RenderText(image, &t.screen, 14, 400, kWhite, u"one\ntwo\r\nthree", 0, 1, -10, 0));
    EXPECT_EQ(image.height, 3 * 14);
    EXPECT_EQ(image.width, 230);
    ASSERT_TRUE(RenderText(image, &t.screen, 14, 400, kWhite, u"one\n", 0, 1, -10, 0));
    EXPECT_EQ(image.height, 14); // a final break opens no line
    const std::u16string longLine(60, u'w');
    ASSERT_TRUE(RenderText(image, &t.screen, 14, 400, kWhite, longLine + u" and more words", 32, 1, -10, 0));
    EXPECT_EQ(image.height, 14); // one line, clipped
    ASSERT_TRUE(RenderText(image, &t.screen, 14, 400, kWhite, longLine + u" tail", 16, 1, -10, 0));
    EXPECT_EQ(image.height, 2 * 14); // the long word keeps its own line

    EXPECT_FALSE(RenderText(image, &t.screen, 14, 400, kWhite, u"", 0, 0, 0, 0));
    EXPECT_EQ(image.width, 0);
    EXPECT_FALSE(RenderText(image, nullptr, 14, 400, kWhite, u"x", 17, 1, 0, 0));
}

TEST(TextLayout, WrapsAtSpacesAndDropsThem)
{
    auto advance = [](char32_t) { return 10; };
    const std::u16string text = u"aa bb cc  dd";
    auto points = CodePoints(text.data(), text.size());
    auto lines = LayoutText(points, advance, 50, true, false);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].begin, 0u);
    EXPECT_EQ(lines[0].end, 5u); // "aa bb"
    EXPECT_EQ(lines[0].width, 50);
    EXPECT_EQ(lines[1].begin, 6u); // "cc"
    EXPECT_EQ(lines[1].end, 8u);
    EXPECT_EQ(lines[2].begin, 10u); // "dd"
    const std::u16string pair = u"\U0001F3B5x";
    EXPECT_EQ(CodePoints(pair.data(), pair.size()).size(), 2u);
}

// What a cut text keeps, with every character 10 wide and the ellipsis 10
// too: whole characters only, the ellipsis inside the width, the spaces
// before it dropped; a path keeps its end.
TEST(TextLayout, CutTextsEndInAnEllipsis)
{
    auto advance = [](char32_t) { return 10; };
    auto laidOut = [](const std::vector<char32_t>& points, const std::vector<TextLine>& lines) {
        std::u32string out;
        for (const TextLine& line : lines)
            out += std::u32string(
                       points.begin() + std::ptrdiff_t(line.begin), points.begin() + std::ptrdiff_t(line.end))
                + U"|";
        return out;
    };
    struct Case {
        std::u16string text;
        int32_t width;
        bool wordBreak;
        size_t maxLines;
        std::u32string expected;
    };
    const Case cases[] = {
        { u"abcdefgh", 50, false, 0, U"abcd\u2026|" }, // one line, too wide
        { u"abc", 50, false, 0, U"abc|" }, // fits: untouched
        { u"ab cd ef gh ij", 50, true, 2, U"ab cd|ef g\u2026|" }, // a third line dropped
        { u"ab cd  efghij", 50, true, 2, U"ab cd|efgh\u2026|" }, // a long word on the last kept line
        { u"abc  defghij", 60, false, 0, U"abc\u2026|" }, // the spaces before the ellipsis go
        { u"abcdef", 5, false, 0, U"\u2026|" }, // not even one character fits
    };
    for (const Case& c : cases) {
        std::vector<char32_t> points = CodePoints(c.text.data(), c.text.size());
        std::vector<TextLine> lines = LayoutText(points, advance, c.width, c.wordBreak, !c.wordBreak);
        EndWithEllipsis(points, lines, advance, c.width, c.maxLines);
        EXPECT_EQ(laidOut(points, lines), c.expected) << std::string(c.text.begin(), c.text.end());
        for (const TextLine& line : lines)
            EXPECT_LE(line.width, std::max(c.width, 10));
    }

    const std::u16string path = u"/home/user/Music/Album (12)";
    std::vector<char32_t> points = CodePoints(path.data(), path.size());
    std::vector<TextLine> lines = LayoutKeepingEnd(points, advance, 100, true, 2);
    EXPECT_EQ(laidOut(points, lines), U"\u2026sic/Album|(12)|");
    std::vector<char32_t> shortPath = CodePoints(u"/a (1)", 6);
    EXPECT_EQ(laidOut(shortPath, LayoutKeepingEnd(shortPath, advance, 100, true, 2)), U"/a (1)|");
}

// Empty columns between the ink of the first glyph of a two-glyph text and
// the ink of the second, rendered dark on white in extent mode.
int GapAfterFirstGlyph(int height, int weight, std::u16string_view pair, std::string& picture)
{
    TestScreen t(240, 320);
    OwnedImage image;
    if (!RenderText(image, &t.screen, height, weight, kDark, pair, 0, 0, 0, kWhite))
        return -1;
    const uint16_t background = image.At(0, 0);
    std::vector<bool> ink(size_t(image.width), false);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const bool on = image.At(x, y) != background;
            ink[size_t(x)] = ink[size_t(x)] || on;
            picture += on ? '#' : '.';
        }
        picture += '\n';
    }
    // The first glyph ends where its own advance ends, at the latest.
    const int32_t firstAdvance = Extent(height, weight, pair.substr(0, 1));
    int lastOfFirst = -1;
    for (int x = 0; x < std::min(firstAdvance, image.width); ++x)
        if (ink[size_t(x)])
            lastOfFirst = x;
    int gap = 0;
    for (int x = lastOfFirst + 1; x < image.width && !ink[size_t(x)]; ++x)
        ++gap;
    return gap;
}

// The bold captions must not open a space after a glyph that the regular
// face sets tight (a bold file whose outlines are the regular ones, set in
// the wider bold advances, did: "/ tmp/ music"), and must look bold.
TEST(RenderText, BoldGlyphsSitAsTightAsRegularOnes)
{
    for (int height : { 15, 30 }) {
        const int slack = height / 15; // a pixel per scale step
        for (std::u16string_view pair : { u"/t", u"/p", u"l/", u"/m", u"(a" }) {
            std::string regularPicture, boldPicture;
            const int regular = GapAfterFirstGlyph(height, 400, pair, regularPicture);
            const int bold = GapAfterFirstGlyph(height, 700, pair, boldPicture);
            ASSERT_GE(regular, 0);
            EXPECT_LE(bold, regular + slack) << "height " << height << " \"" << Utf8(WideString(pair)) << "\"\n"
                                             << boldPicture << "regular:\n"
                                             << regularPicture;
        }
        // Bold stems are wider than regular ones.
        TestScreen t(240, 320);
        OwnedImage regular, bold;
        ASSERT_TRUE(RenderText(regular, &t.screen, height, 400, kDark, u"l", 0, 0, 0, kWhite));
        ASSERT_TRUE(RenderText(bold, &t.screen, height, 700, kDark, u"l", 0, 0, 0, kWhite));
        auto inkWidth = [](const Image& image) {
            auto [first, last] = InkColumns(image, 0, image.height, image.pixels[0]);
            return last - first + 1;
        };
        EXPECT_GT(inkWidth(bold), inkWidth(regular)) << "height " << height;
    }
}

TEST(RenderText, GlyphsAreCachedAcrossRows)
{
    TestScreen t(240, 320);
    OwnedImage image;
    ASSERT_TRUE(RenderText(image, &t.screen, 14, 500, 0x0A0A0A, u"Track 1 - Warm up", 0, 1, -16, 0xFFFFFF));
    const int32_t read = FontFilesRead();
    for (int row = 0; row < 50; ++row)
        ASSERT_TRUE(RenderText(
            image, &t.screen, 14, 500, 0x0A0A0A, u"Track " + Wide(std::to_string(row)), 0, 1, -16, 0xFFFFFF));
    EXPECT_EQ(FontFilesRead(), read);
}

TEST(RenderText, ScreenshotOfTextPictures)
{
    const char* buildDir = std::getenv("KIV_BUILD_DIR");
    const std::string folder
        = (buildDir ? std::string(buildDir) : std::filesystem::temp_directory_path().string()) + "/screenshots";
    std::filesystem::create_directories(folder);
    TestScreen frame(480, 640, 0x2104);
    struct Line {
        int height, weight;
        uint32_t colour, background;
        const char16_t* text;
        uint32_t format;
        int boxMode, boxAdjust;
    };
    const Line lines[] = {
        { 30, 700, kDark, kLabelGrey, u"Now Playing", 0, 0, 0 },
        { 28, 400, kWhite, 0, u"A rather long title that wraps over several centred lines & keeps its ampersand", 17, 1,
            -140 },
        { 28, 500, kDark, kWhite, u"Track 07 - List row, medium weight", 0, 1, -20 },
        { 22, 400, 0xC8C8C8, 0, u"kiv 0.38 \u00e9\u00e8\u00fc \u0416\u0437 \u2190\u2192", 32, 0, 0 },
    };
    int y = 10;
    for (const Line& l : lines) {
        OwnedImage text;
        ASSERT_TRUE(RenderText(
            text, &frame.screen, l.height, l.weight, l.colour, l.text, l.format, l.boxMode, l.boxAdjust, l.background));
        DrawImage(text, &frame.screen, 10, y, 0, 0, 0, 0, BlitCopy, 32, 0);
        DrawImage(text, &frame.screen, 10, y + 320, 0, 0, 0, 0, BlitKeyed, 32, 0); // keyed over the frame
        y += text.height + 10;
    }
    Image shot;
    shot.width = 480;
    shot.height = 640;
    shot.pixels = frame.buffer.data();
    const bool saved = SaveImagePng(shot, Wide(folder + "/text.png"));
    InitImage(shot); // the frame's buffer, not the picture's to free
    EXPECT_TRUE(saved);
}

namespace {

// The picture of a code point no font has: the main face's missing-glyph box.
std::vector<uint8_t> Coverage(const GlyphImage& glyph)
{
    return std::vector<uint8_t>(glyph.coverage, glyph.coverage + size_t(glyph.width) * glyph.height);
}

struct ScriptSample {
    const char* script;
    char32_t codePoint;
};

constexpr ScriptSample scriptSamples[] = {
    { "Japanese kana", U'\u3042' },
    { "Japanese kanji", U'\u65E5' },
    { "Chinese", U'\u4E2D' },
    { "Korean", U'\uD55C' },
    { "Arabic", U'\u0628' },
    { "Hebrew", U'\u05E9' },
    { "Devanagari", U'\u0905' },
    { "Thai", U'\u0E01' },
    { "emoji", U'\U0001F3B5' },
    { "emoji face", U'\U0001F600' },
};

} // namespace

// Titles in any script are drawn with real glyphs, not the missing-glyph box.
TEST(RenderText, EveryScriptHasItsGlyphsNotBoxes)
{
    for (int weight : { 400, 700 }) {
        TextFont* font = GetTextFont(16, weight);
        ASSERT_NE(font, nullptr);
        const std::vector<uint8_t> box = Coverage(font->Glyph(U'\U0010FFFD'));
        for (const ScriptSample& sample : scriptSamples) {
            const GlyphImage& glyph = font->Glyph(sample.codePoint);
            EXPECT_GT(glyph.width * glyph.height, 0) << sample.script << " weight " << weight;
            EXPECT_GT(glyph.advance, 0) << sample.script;
            EXPECT_NE(Coverage(glyph), box) << sample.script << " weight " << weight;
            EXPECT_LE(glyph.top, font->Ascent() + 2) << sample.script << ": inside the line";
        }
    }
}

// The face for a code point is looked for once; other sizes and rows reuse
// the file already read.
TEST(RenderText, FallbackFacesAreChosenOnceAndKept)
{
    TestScreen t(240, 320);
    OwnedImage image;
    const std::u16string title
        = u"\u65E5\u672C\u8A9E \uD55C\uAD6D\uC5B4 \u0645\u0631\u062D\u0628\u0627 \u05E9\u05DC\u05D5\u05DD";
    ASSERT_TRUE(RenderText(image, &t.screen, 14, 400, kWhite, title, 0, 1, -16, 0));
    const int32_t read = FontFilesRead();
    for (int size : { 14, 15, 22, 28 })
        for (int row = 0; row < 20; ++row)
            ASSERT_TRUE(
                RenderText(image, &t.screen, size, 400, kWhite, title + Wide(std::to_string(row)), 0, 1, -16, 0));
    EXPECT_EQ(FontFilesRead(), read);
}

// Right-to-left text reads from the right: in "\u05D0 12" the number stands
// at the left, drawn exactly as it is alone.
TEST(RenderText, RightToLeftTextIsLaidOutFromTheRight)
{
    TestScreen t(240, 320);
    OwnedImage mixed, number;
    for (const char16_t* letter : { u"\u05D0", u"\u0645" }) {
        ASSERT_TRUE(RenderText(mixed, &t.screen, 20, 400, kDark, std::u16string(letter) + u" 12", 0, 0, 0, kWhite));
        ASSERT_TRUE(RenderText(number, &t.screen, 20, 400, kDark, u"12", 0, 0, 0, kWhite));
        ASSERT_GT(mixed.width, number.width);
        for (int y = 0; y < number.height; ++y)
            for (int x = 0; x < number.width; ++x)
                ASSERT_EQ(mixed.At(x, y), number.At(x, y)) << Utf8(letter) << " at " << x << "," << y;
    }
}

// Arabic letters join: three in a row are narrower than three alone, and
// the joined word is not the isolated letters side by side.
TEST(RenderText, ArabicLettersJoin)
{
    TestScreen t(240, 320);
    OwnedImage word, letter;
    ASSERT_TRUE(RenderText(word, &t.screen, 24, 400, kDark, u"\u0628\u0628\u0628", 0, 0, 0, kWhite));
    ASSERT_TRUE(RenderText(letter, &t.screen, 24, 400, kDark, u"\u0628", 0, 0, 0, kWhite));
    EXPECT_LT(word.width, 3 * letter.width);
}

TEST(BidiRuns, DrawingOrder)
{
    struct Case {
        const char* name;
        std::u16string text;
        bool rightToLeft;
        std::vector<std::pair<size_t, bool>> runs; // begin, right to left
    };
    const Case cases[] = {
        { "Latin is one run", u"Track 12 - x", false, { { 0, false } } },
        { "Hebrew paragraph", u"\u05D0\u05D1", true, { { 0, true } } },
        { "number inside Hebrew reads from the left", u"\u05D0 12 \u05D1", true,
            { { 4, true }, { 2, false }, { 0, true } } },
        { "Latin word inside Arabic", u"\u0645 abc \u0646", true, { { 5, true }, { 2, false }, { 0, true } } },
        { "Hebrew inside Latin", u"ab \u05D0\u05D1 cd", false, { { 0, false }, { 3, true }, { 5, false } } },
        { "spaces at the end take the paragraph's direction", u"ab \u05D0  ", false,
            { { 0, false }, { 3, true }, { 4, false } } },
        { "Arabic-Indic digits after Arabic", u"\u0645 \u0661\u0662", true, { { 2, false }, { 0, true } } },
    };
    for (const Case& c : cases) {
        std::vector<char32_t> points = CodePoints(c.text.data(), c.text.size());
        EXPECT_EQ(ReadsRightToLeft(points.data(), points.size()), c.rightToLeft) << c.name;
        auto runs = VisualRuns(points.data(), points.size(), c.rightToLeft);
        std::vector<std::pair<size_t, bool>> got;
        size_t covered = 0;
        for (const DirectionRun& run : runs) {
            got.push_back({ run.begin, run.rightToLeft });
            covered += run.end - run.begin;
        }
        EXPECT_EQ(got, c.runs) << c.name;
        EXPECT_EQ(covered, points.size()) << c.name;
    }
}

TEST(RenderText, ScreenshotOfEveryScript)
{
    const char* buildDir = std::getenv("KIV_BUILD_DIR");
    const std::string folder
        = (buildDir ? std::string(buildDir) : std::filesystem::temp_directory_path().string()) + "/screenshots";
    std::filesystem::create_directories(folder);
    TestScreen frame(480, 400, 0x2104);
    const char16_t* lines[] = {
        u"\u65E5\u672C\u8A9E\u306E\u30BF\u30A4\u30C8\u30EB \u4E2D\u6587\u6B4C\u66F2 \uD55C\uAD6D\uC5B4 \uB178\uB798",
        u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 2024",
        u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD - Track 3",
        u"\u0928\u092E\u0938\u094D\u0924\u0947 \u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35 \U0001F3B5\U0001F600",
        u"Caf\u00E9 Mot\u00F6rhead \u00C5ngstr\u00F6m na\u00EFve",
    };
    int y = 10;
    for (const char16_t* line : lines) {
        for (int weight : { 400, 700 }) {
            OwnedImage text;
            ASSERT_TRUE(RenderText(text, &frame.screen, 28, weight, kWhite, line, 0, 1, -20, 0));
            DrawImage(text, &frame.screen, 10, y, 0, 0, 0, 0, BlitCopy, 32, 0);
            y += text.height + 6;
        }
    }
    Image shot;
    shot.width = 480;
    shot.height = 400;
    shot.pixels = frame.buffer.data();
    const bool saved = SaveImagePng(shot, Wide(folder + "/text-scripts.png"));
    InitImage(shot); // the frame's buffer, not the picture's to free
    EXPECT_TRUE(saved);
}
