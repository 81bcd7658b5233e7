/*
 * Runs JPEG, PNG and BMP bytes through decoding and checks the size, the 5-6-5 colours and the
 * opacity plane that come out. Pictures are made in memory, decoded through one helper against a
 * 480 x 640 screen, and compared with values worked out by hand. Failing input must leave an empty
 * image, even when the image held a picture before. The last test sends decoded pictures on
 * through drawing, saving and loading, so a fault in any of those steps shows there too.
 */
#include "render/DrawImage.h"
#include "render/FitSize.h"
#include "render/LoadImage.h"

#include "PictureFixtures.h"
#include "TestScreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace kiv;
using namespace kiv::test;

namespace {

Rgba Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    return { r, g, b, a };
}

// The screen carries just a size, which a 0 x 0 box falls back on in mode 4. With the default mode
// 0 the picture keeps its own size; mode 4 fits it into w x h, enlarging if need be.
bool Decode(Image& image, const std::vector<uint8_t>& file, int mode = 0, int w = 0, int h = 0)
{
    Screen screen;
    screen.width = 480;
    screen.height = 640;
    return DecodePictureData(image, &screen, file.data(), file.size(), mode, w, h);
}

// A picture with something to look at: a diagonal colour ramp, a ring and
// a border, so scaling faults and flipped rows show.
Rgba Scene(int x, int y, int w, int h)
{
    const int cx = x - w / 2, cy = y - h / 2;
    // Comparing squared distances avoids a square root: the ring lies between radius w / 4 and w /
    // 3. For w = 640 that is 160 to 213, which stays inside a height of 480.
    const int r2 = cx * cx + cy * cy, outer = (w * w) / 9, inner = (w * w) / 16;
    // The + 1 keeps a border even when w / 40 is 0. At 640 wide it is 17 pixels on either side.
    // The tests run from the border inwards, so the border wins over the ring, and the ring over
    // the blue band.
    if (x < w / 40 + 1 || y < h / 40 + 1 || x >= w - w / 40 - 1 || y >= h - h / 40 - 1)
        return Solid(255, 255, 255);
    if (r2 < outer && r2 > inner)
        return Solid(230, 40, 40);
    if (y < h / 5)
        return Solid(30, 60, 200); // a blue band marks the top
    return Solid(uint8_t(x * 255 / w), uint8_t(y * 255 / h), uint8_t(128));
}

// Owns a folder under /tmp for the length of a test. Paths returned by File are good only while
// the object lives, because the destructor deletes the folder with its contents.
class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp writes the final name over the X's, so the pattern has to be a writable array
        // and not a string literal.
        char pattern[] = "/tmp/kiv-decode-XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    std::string File(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::string p = path_ + "/" + name;
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete before its path is returned.
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return p;
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace

TEST(FitSize, TargetSizes)
{
    struct Case {
        int boxW, boxH, w, h, expectedW, expectedH;
    };
    // The side that limits the scale takes the box size and the other is rounded to nearest. 640 x
    // 480 in 210 x 210 gives 480 * 210 / 640 = 157.5, so 158; 4000 x 100 in 90 x 120 gives 100 *
    // 90 / 4000 = 2.25, so 2.
    const Case cases[] = {
        { 210, 210, 500, 500, 210, 210 },
        { 210, 210, 640, 480, 210, 158 },
        { 210, 210, 100, 50, 210, 105 },
        { 210, 210, 480, 640, 158, 210 },
        { 120, 90, 90, 120, 68, 90 },
        { 90, 120, 4000, 100, 90, 2 },
    };
    for (const Case& c : cases) {
        Size s = FitSize(c.boxW, c.boxH, c.w, c.h);
        EXPECT_EQ(s.width, c.expectedW) << c.w << "x" << c.h;
        EXPECT_EQ(s.height, c.expectedH) << c.w << "x" << c.h;
    }
}

TEST(DecodePicture, JpegFitsTheBox)
{
    struct Case {
        int w, h, expectedW, expectedH;
    };
    const Case cases[]
        = { { 500, 500, 210, 210 }, { 640, 480, 210, 158 }, { 100, 50, 210, 105 }, { 2000, 1200, 210, 126 } };
    for (const Case& c : cases) {
        // One flat colour makes the centre pixel independent of how the picture was scaled.
        auto file = MakeJpeg(c.w, c.h, [](int, int) { return Solid(40, 200, 90); });
        OwnedImage image;
        ASSERT_TRUE(Decode(image, file, 4, 210, 210)) << c.w;
        EXPECT_EQ(image.width, c.expectedW);
        EXPECT_EQ(image.height, c.expectedH);
        EXPECT_EQ(image.hasAlpha, 0u);
        const uint16_t p = image.At(image.width / 2, image.height / 2);
        // JPEG is lossy, so a channel may be one 5-6-5 step off: 40 >> 3 = 5 accepts 4 to 6.
        EXPECT_NEAR(p >> 11, 40 >> 3, 1);
        EXPECT_NEAR((p >> 5) & 0x3F, 200 >> 2, 1);
        EXPECT_NEAR(p & 0x1F, 90 >> 3, 1);
    }
    // A box of 0 x 0 is the display, 480 x 640 here.
    auto file = MakeJpeg(300, 200, [](int, int) { return Solid(0, 0, 0); });
    OwnedImage image;
    // The width limits here: 480 / 300 = 1.6, and 200 * 1.6 = 320.
    ASSERT_TRUE(Decode(image, file, 4, 0, 0));
    EXPECT_EQ(image.width, 480);
    EXPECT_EQ(image.height, 320);
}

TEST(DecodePicture, JpegGreyAndCmyk)
{
    const uint8_t grey[1] = { 200 };
    const uint8_t cmykRed[4] = { 255, 0, 0, 255 }; // inverted: full magenta and yellow, no black
    OwnedImage image;
    ASSERT_TRUE(Decode(image, MakeJpegIn(16, 16, 1, grey)));
    EXPECT_EQ(image.At(8, 8), Rgb565(200, 200, 200));
    // The image still holds the grey picture; decoding into it again must replace that, size
    // included.
    ASSERT_TRUE(Decode(image, MakeJpegIn(16, 16, 4, cmykRed), 4, 8, 8));
    EXPECT_EQ(image.width, 8);
    EXPECT_NEAR(image.At(4, 4) >> 11, 31, 1);
    EXPECT_NEAR((image.At(4, 4) >> 5) & 0x3F, 0, 1);
    EXPECT_NEAR(image.At(4, 4) & 0x1F, 0, 1);
}

TEST(DecodePicture, PngColourTypesAndOpacity)
{
    // Colours repeat every four columns and ignore y, so a column number alone tells which colour
    // and opacity to expect.
    auto pixel = [](int x, int) {
        const Rgba colours[]
            = { Solid(255, 0, 0, 255), Solid(255, 255, 255, 128), Solid(8, 4, 8, 0), Solid(0, 0, 255, 255) };
        return colours[x % 4];
    };
    {
        OwnedImage image;
        ASSERT_TRUE(Decode(image, MakePng(4, 2, PNG_FORMAT_RGBA, pixel)));
        EXPECT_EQ(image.width, 4);
        EXPECT_EQ(image.height, 2);
        ASSERT_EQ(image.hasAlpha, 1u);
        EXPECT_EQ(image.At(0, 1), 0xF800);
        EXPECT_EQ(image.At(1, 0), 0xFFFF);
        // A fully transparent pixel keeps its stored colour: (8, 4, 8) packs to 1, 1, 1 = 0x0821.
        // Colours multiplied by opacity would give 0 here.
        EXPECT_EQ(image.At(2, 0), 0x0821);
        EXPECT_EQ(image.AlphaAt(0, 0), 31); // opaque is 31
        // Opacity drops its low three bits: 128 >> 3 = 16 and 255 >> 3 = 31, so a decoded plane
        // tops out at 31 and not at the full level 32.
        EXPECT_EQ(image.AlphaAt(1, 0), 16);
        EXPECT_EQ(image.AlphaAt(2, 0), 0);
    }
    {
        OwnedImage image;
        ASSERT_TRUE(Decode(image, MakePng(4, 2, PNG_FORMAT_RGB, pixel)));
        EXPECT_EQ(image.hasAlpha, 0u); // no alpha channel, no opacity plane
        EXPECT_EQ(image.At(2, 1), 0x0821);
    }
    struct Case {
        const char* name;
        uint32_t format;
        bool alpha;
    };
    const Case cases[] = {
        { "grey", PNG_FORMAT_GRAY, false },
        { "grey alpha", PNG_FORMAT_GA, true },
        { "16-bit RGB", PNG_FORMAT_RGB | PNG_FORMAT_FLAG_LINEAR, false },
        { "16-bit RGBA", PNG_FORMAT_RGBA | PNG_FORMAT_FLAG_LINEAR, true },
        { "palette", PNG_FORMAT_RGB | PNG_FORMAT_FLAG_COLORMAP, false },
        { "palette with transparency", PNG_FORMAT_RGBA | PNG_FORMAT_FLAG_COLORMAP, true },
    };
    for (const Case& c : cases) {
        OwnedImage image;
        // Colours are not compared in this loop, because the grey formats cannot hold them. Column
        // 0 is opaque red, which is why its opacity must be 31 wherever there is a plane.
        ASSERT_TRUE(Decode(image, MakePng(16, 3, c.format, pixel))) << c.name;
        EXPECT_EQ(image.width, 16) << c.name;
        EXPECT_EQ(image.hasAlpha, c.alpha ? 1u : 0u) << c.name;
        if (c.alpha) {
            EXPECT_EQ(image.AlphaAt(0, 0), 31) << c.name;
        }
    }
}

TEST(DecodePicture, BmpLayouts)
{
    // Red changes with the column and green with the row even after packing (40 * y >> 2 is 0, 10,
    // 20), so swapped columns or a picture read upside down fails.
    auto pixel = [](int x, int y) { return Solid(uint8_t(10 * x), uint8_t(40 * y), uint8_t(255 - x)); };
    for (int bits : { 24, 32 }) {
        for (bool topDown : { false, true }) {
            OwnedImage image;
            // Five pixels of 24 bits are 15 bytes, and BMP pads rows to a multiple of 4. A reader
            // that forgot the padding byte would slip by one byte per row.
            ASSERT_TRUE(Decode(image, MakeBmp(5, 3, bits, topDown, pixel))) << bits << topDown;
            EXPECT_EQ(image.width, 5);
            EXPECT_EQ(image.height, 3);
            // Holds for 32 bits too: the fourth byte of a pixel does not become an opacity plane.
            EXPECT_EQ(image.hasAlpha, 0u);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 5; ++x)
                    ASSERT_EQ(image.At(x, y), Rgb565(10 * x, 40 * y, 255 - x)) << bits << " " << x << "," << y;
        }
    }
    OwnedImage palette;
    ASSERT_TRUE(
        Decode(palette, MakeBmp(3, 2, 8, false, [](int x, int y) { return Solid(uint8_t(x * 100 + y), 0, 0); })));
    // Pixel (2, 1) has red 2 * 100 + 1 = 201, which serves as the palette index. The expected
    // green 54 and blue 100 are not in the pixel function; they come from the palette entry.
    EXPECT_EQ(palette.At(2, 1), Rgb565(201, 255 - 201, 100));

    // A bitmap whose pixel offset points past its end, and one cut short.
    auto wrongOffset = MakeBmp(5, 3, 24, false, pixel);
    PutLe(wrongOffset, 10, 4000, 4);
    auto cut = MakeBmp(50, 30, 24, false, pixel);
    cut.resize(cut.size() / 2);
    for (const auto& file : { wrongOffset, cut }) {
        // Starting from a filled 7 x 7 image shows that a failed decode clears the old picture
        // instead of leaving it in place.
        OwnedImage image(7, 7, 1);
        EXPECT_FALSE(Decode(image, file));
        EXPECT_EQ(image.width, 0);
        EXPECT_EQ(image.height, 0);
    }
}

TEST(DecodePicture, BrokenAndLyingFilesFailCleanly)
{
    std::vector<std::pair<const char*, std::vector<uint8_t>>> files;
    auto jpeg = MakeJpeg(300, 200, [](int x, int y) { return Solid(uint8_t(x), uint8_t(y), 7); });
    // Half the data would still give the upper rows, but a partial picture has to count as a
    // failure.
    files.push_back({ "JPEG cut in half", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2) });
    // Three bytes are enough to recognise a JPEG by its signature, but they hold no size or
    // pixels.
    files.push_back({ "JPEG header only", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 3) });
    auto png = MakePng(64, 64, PNG_FORMAT_RGB, [](int x, int y) { return Solid(uint8_t(x * y), 3, 4); });
    // Forty bytes take away the closing 12-byte IEND chunk and cut into the data before it.
    files.push_back({ "PNG cut short", std::vector<uint8_t>(png.begin(), png.begin() + png.size() - 40) });
    // A PNG claiming 100000 x 100000, with a correct IHDR checksum.
    auto huge = png;
    PutLe(huge, 16, 0, 4);
    huge[16] = 0, huge[17] = 0x01, huge[18] = 0x86, huge[19] = 0xA0; // big-endian 100000
    huge[20] = 0, huge[21] = 0x01, huge[22] = 0x86, huge[23] = 0xA0;
    // The checksum covers the 4 type bytes and 13 data bytes of IHDR, which start at 12 after the
    // 8-byte signature and the 4-byte length. It is stored big-endian at 29. With it correct, the
    // file cannot be turned down as merely corrupt: the claimed size has to be handled.
    const uint32_t crc = Crc32(&huge[12], 17);
    huge[29] = uint8_t(crc >> 24), huge[30] = uint8_t(crc >> 16), huge[31] = uint8_t(crc >> 8), huge[32] = uint8_t(crc);
    files.push_back({ "PNG of 100000 x 100000", huge });
    // An empty vector may return null from data(), so this also covers a null pointer with length
    // 0.
    files.push_back({ "nothing", {} });
    files.push_back({ "text", { 'h', 'e', 'l', 'l', 'o' } });
    for (const auto& [name, file] : files) {
        OwnedImage image(9, 9, 1);
        EXPECT_FALSE(Decode(image, file, 4, 210, 210)) << name;
        EXPECT_EQ(image.width, 0) << name;
        EXPECT_EQ(image.height, 0) << name;
        EXPECT_EQ(image.hasAlpha, 0u) << name;
    }
}

TEST(LoadImage, FormatComesFromTheBytesAndMissingFilesFail)
{
    TempFolder folder;
    // "kiv.bmp" holds whatever the tag carried, usually a JPEG.
    const std::string path = folder.File("kiv.bmp", MakeJpeg(64, 32, [](int, int) { return Solid(255, 255, 255); }));
    TestScreen t(240, 320);
    OwnedImage image;
    ASSERT_TRUE(LoadImage(image, &t.screen, Wide(path).c_str(), 0, 0, 0));
    EXPECT_EQ(image.width, 64);
    EXPECT_EQ(image.height, 32);
    // The image holds the 64 x 32 picture from the load above, so the zero sizes show that a
    // missing file clears it.
    EXPECT_FALSE(LoadImage(image, &t.screen, Wide(folder.path() + "/missing.jpg").c_str(), 4, 210, 210));
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
    // No path: a snapshot of the back buffer.
    t.At(239, 319) = 0xBEEF;
    ASSERT_TRUE(LoadImage(image, &t.screen, nullptr, 0, 0, 0));
    EXPECT_EQ(image.width, 240);
    // The last pixel of the last row shows that the snapshot reaches the end of the buffer.
    EXPECT_EQ(image.At(239, 319), 0xBEEF);
}

TEST(DecodePicture, ShrinkingAveragesAndEnlargingInterpolates)
{
    // Black and white columns shrunk to half: every pixel is the average grey.
    auto stripes
        = MakePng(64, 8, PNG_FORMAT_RGB, [](int x, int) { return x % 2 ? Solid(255, 255, 255) : Solid(0, 0, 0); });
    OwnedImage half;
    ASSERT_TRUE(Decode(half, stripes, 4, 32, 32));
    ASSERT_EQ(half.width, 32);
    ASSERT_EQ(half.height, 4);
    // Black and white average to 127.5, which has to round up: 128 packs to 16, 32, 16 while 127
    // would pack to 15, 31, 15.
    for (int x = 0; x < 32; ++x)
        EXPECT_EQ(half.At(x, 2), Rgb565(128, 128, 128)) << x;
    // Transparent pixels do not darken their opaque neighbours.
    auto edge = MakePng(2, 1, PNG_FORMAT_RGBA, [](int x, int) { return x ? Solid(0, 0, 0, 0) : Solid(255, 0, 0); });
    OwnedImage one;
    ASSERT_TRUE(Decode(one, edge, 4, 1, 1));
    ASSERT_EQ(one.width, 1);
    // Colour is weighted by opacity: (255 * 255 + 0 * 0) / 255 = 255, full red. Opacity is a plain
    // average, 127.5 rounded to 128.
    EXPECT_EQ(one.At(0, 0), 0xF800);
    EXPECT_EQ(one.AlphaAt(0, 0), 128 >> 3);
    // Two pixels, black and white, enlarged to 8: a ramp, ends held.
    auto pair = MakePng(2, 1, PNG_FORMAT_RGB, [](int x, int) { return x ? Solid(255, 255, 255) : Solid(0, 0, 0); });
    OwnedImage wide;
    ASSERT_TRUE(Decode(wide, pair, 4, 8, 8));
    ASSERT_EQ(wide.width, 8);
    ASSERT_EQ(wide.height, 4);
    // Output 0's centre falls at source -0.375 and output 7's at 1.375. Both lie outside the two
    // pixel centres, so they take the end colours unmixed.
    EXPECT_EQ(wide.At(0, 0), 0);
    EXPECT_EQ(wide.At(7, 0), 0xFFFF);
    for (int x = 1; x < 8; ++x)
        EXPECT_GE(wide.At(x, 0) & 0x1F, wide.At(x - 1, 0) & 0x1F);
    // Output 3's centre is at source 0.375: 0.375 * 255 = 95.6, 96 >> 3 = 12.
    EXPECT_EQ(wide.At(3, 0) >> 11, 12);
}

TEST(DecodePicture, ScreenshotsOfDecodedPictures)
{
    const char* buildDir = std::getenv("KIV_BUILD_DIR");
    // The pictures go to a lasting folder, not a TempFolder, so they can be looked at after the
    // run.
    const std::string folder
        = (buildDir ? std::string(buildDir) : std::filesystem::temp_directory_path().string()) + "/screenshots";
    std::filesystem::create_directories(folder);
    const int w = 640, h = 480;
    auto scene = [&](int x, int y) { return Scene(x, y, w, h); };
    auto ringAlpha = [&](int x, int y) {
        Rgba p = Scene(x, y, w, h);
        const int cx = x - w / 2, cy = y - h / 2;
        // Opacity falls with the squared distance and reaches 0 about 277 pixels from the centre.
        // In a corner the sum is 255 - 160000 / 300 = -278, so it must be held at 0 before the
        // cast, which would wrap it.
        p.a = uint8_t(std::max(0, 255 - (cx * cx + cy * cy) / 300));
        return p;
    };
    struct Shot {
        const char* name;
        std::vector<uint8_t> file;
    };
    const Shot shots[] = {
        { "decode-png", MakePng(w, h, PNG_FORMAT_RGBA, ringAlpha) },
        { "decode-jpeg", MakeJpeg(w, h, scene, 85) },
        { "decode-bmp", MakeBmp(w, h, 24, false, scene) },
    };
    for (const Shot& shot : shots) {
        TestScreen frame(480, 640);
        for (int y = 0; y < 640; ++y)
            for (int x = 0; x < 480; ++x)
                frame.At(x, y) = ((x / 24 + y / 24) % 2) ? 0x4208 : 0x8410; // a checkerboard shows opacity
        OwnedImage picture;
        ASSERT_TRUE(Decode(picture, shot.file, 4, 420, 420)) << shot.name;
        EXPECT_EQ(picture.width, 420);
        EXPECT_EQ(picture.height, 315);
        // The fitted picture covers rows 40 to 354, clear of the second one, which starts at row
        // 380.
        ASSERT_TRUE(DrawImage(picture, &frame.screen, 30, 40, 0, 0, 0, 0, BlitCopy, 32, 0));
        OwnedImage full;
        ASSERT_TRUE(Decode(full, shot.file, 0, 0, 0));
        // Drawn at its own size from source (160, 120): 480 columns remain, just the frame's
        // width, and of the 360 remaining rows the bottom edge cuts all but 260.
        ASSERT_TRUE(DrawImage(full, &frame.screen, 0, 380, 0, 0, 160, 120, BlitCopy, 32, 0));
        Image shotImage;
        shotImage.width = 480;
        shotImage.height = 640;
        shotImage.pixels = frame.buffer.data();
        const std::string path = folder + "/" + shot.name + ".png";
        // The result is kept and asserted only after InitImage, because a failed ASSERT returns at
        // once and would skip letting go of the borrowed buffer.
        const bool saved = SaveImagePng(shotImage, Wide(path));
        InitImage(shotImage); // the frame's buffer, not the picture's to free
        ASSERT_TRUE(saved);
        OwnedImage back;
        ASSERT_TRUE(LoadImage(back, &frame.screen, Wide(path).c_str(), 0, 0, 0));
        EXPECT_EQ(back.At(100, 100), frame.At(100, 100)); // the round trip keeps every 5-6-5 value
        EXPECT_EQ(back.At(479, 639), frame.At(479, 639));
    }
}
