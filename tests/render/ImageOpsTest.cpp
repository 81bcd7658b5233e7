/*
 * Exercises the operations that build one image from another: copy, crop, scale, reflect, rotate,
 * warp and screen capture. Most sources are numbered so that a result pixel names the source pixel
 * it came from, which makes sampling errors visible as coordinates. Destinations are often reused
 * between calls, so the checks also cover an image that already holds a result.
 */
#include "render/ImageOps.h"
#include "render/Blend.h"

#include "TestScreen.h"

#include <gtest/gtest.h>

using namespace kiv;
using kiv::test::OwnedImage;
using kiv::test::TestScreen;

namespace {

// Stores x in the low byte and y in the high byte, so 2 + 256 means column 2 of row 1. Both sides
// must stay within 256 for the values to be unique.
void Number(OwnedImage& image, int w, int h)
{
    image.Fill(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.At(x, y) = uint16_t(x + 256 * y);
}

} // namespace

TEST(Image, PlanesGrowAndNeverShrink)
{
    OwnedImage image(10, 10, 1);
    uint16_t* plane = image.pixels;
    const uint32_t bytes = image.pixelBytes;
    OwnedImage small(3, 3, 2);
    // A 3 x 3 result fits the 10 x 10 plane, so only the size changes; the pointer and byte count
    // stay.
    ASSERT_TRUE(CopyImage(image, small, 0, 0, 0, 0));
    EXPECT_EQ(image.pixels, plane); // large enough: kept
    EXPECT_EQ(image.pixelBytes, bytes);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(ResetImage(image, false), 1);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.hasAlpha, 0u);
    // With true the plane itself is released; with false, above, only the size and opacity flag
    // are cleared.
    EXPECT_EQ(ResetImage(image, true), 1);
    EXPECT_EQ(image.pixels, nullptr);
}

TEST(CopyImage, FullCopyAndCropKeepOpacity)
{
    OwnedImage src;
    Number(src, 8, 6);
    // One opacity byte for each of the 8 x 6 = 48 pixels, filled with its own index so that a copy
    // can be traced.
    GrowAlphaPlane(src, 48);
    for (int i = 0; i < 48; ++i)
        src.alpha[i] = uint8_t(i);
    src.hasAlpha = 1;

    OwnedImage full;
    ASSERT_TRUE(CopyImage(full, src, 0, 0, 0, 0));
    EXPECT_EQ(full.width, 8);
    EXPECT_EQ(full.height, 6);
    EXPECT_EQ(full.hasAlpha, 1u);
    EXPECT_EQ(full.AlphaAt(7, 5), 47);

    OwnedImage right;
    // The size comes first, then the corner: 4 x 6 from column 4, row 0.
    ASSERT_TRUE(CopyImage(right, src, 4, 6, 4, 0)); // the right half
    EXPECT_EQ(right.width, 4);
    EXPECT_EQ(right.At(0, 2), 4 + 512);
    EXPECT_EQ(right.AlphaAt(0, 2), 2 * 8 + 4);
    EXPECT_EQ(right.AlphaAt(3, 5), 47);

    // A rectangle reaching past the source is cut, not read beyond it.
    OwnedImage past;
    // From (5, 4) only 8 - 5 = 3 columns and 6 - 4 = 2 rows are left.
    ASSERT_TRUE(CopyImage(past, src, 8, 6, 5, 4));
    EXPECT_EQ(past.width, 3);
    EXPECT_EQ(past.height, 2);

    OwnedImage none;
    Image empty;
    EXPECT_FALSE(CopyImage(none, empty, 0, 0, 0, 0));
}

TEST(ScaleImage, SizesAndSampling)
{
    struct Case {
        int srcW, srcH, width, height;
        bool keepAspect;
        int expectedW, expectedH;
    };
    // Keeping the aspect, 100 x 50 in a 40 x 40 box is limited by its width and becomes 40 x 20. A
    // zero side takes the source's size on that side.
    const Case cases[] = {
        { 100, 50, 40, 40, true, 40, 20 },
        { 100, 50, 40, 40, false, 40, 40 },
        { 50, 100, 40, 40, true, 20, 40 },
        { 100, 50, 0, 30, false, 100, 30 },
        { 100, 50, 60, 0, false, 60, 50 },
        { 3, 3, 9, 9, true, 9, 9 },
    };
    for (const Case& c : cases) {
        OwnedImage src(c.srcW, c.srcH, 5);
        OwnedImage dst;
        ASSERT_TRUE(ScaleImage(dst, src, c.width, c.height, c.keepAspect));
        EXPECT_EQ(dst.width, c.expectedW) << c.srcW << "x" << c.srcH;
        EXPECT_EQ(dst.height, c.expectedH) << c.srcW << "x" << c.srcH;
        EXPECT_EQ(dst.hasAlpha, 0u);
    }
    // 10 -> 4: step (10 * 256) / 4 = 640, columns 0, 2, 5, 7.
    OwnedImage src;
    Number(src, 10, 3);
    GrowAlphaPlane(src, 30);
    for (int i = 0; i < 30; ++i)
        src.alpha[i] = uint8_t(i);
    src.hasAlpha = 1;
    OwnedImage dst;
    ASSERT_TRUE(ScaleImage(dst, src, 4, 3, false));
    EXPECT_EQ(dst.At(0, 1), 256);
    EXPECT_EQ(dst.At(1, 1), 2 + 256);
    EXPECT_EQ(dst.At(2, 1), 5 + 256);
    EXPECT_EQ(dst.At(3, 2), 7 + 512);
    EXPECT_EQ(dst.hasAlpha, 1u);
    // Opacity is sampled at the same place as colour: row 2, column 7 is 2 * 10 + 7 = 27.
    EXPECT_EQ(dst.AlphaAt(3, 2), 27);
    // Enlarging: 3 -> 7 rows, step 109: rows 0 0 0 1 1 2 2.
    ASSERT_TRUE(ScaleImage(dst, src, 10, 7, false));
    // Row j reads (j * 109) >> 8: 218 still gives row 0, while 327 gives row 1.
    const int rows[] = { 0, 0, 0, 1, 1, 2, 2 };
    for (int j = 0; j < 7; ++j)
        EXPECT_EQ(dst.At(9, j), 9 + 256 * rows[j]) << j;
}

TEST(ReflectImage, MirrorsTheBottomThird)
{
    OwnedImage src;
    Number(src, 100, 90);
    OwnedImage dst;
    // Height 0 selects a third of the source, 90 / 3 = 30 rows. They run upwards from the last
    // row, so row 0 shows 89 and row 29 shows 60.
    ASSERT_TRUE(ReflectImage(dst, src, 0));
    EXPECT_EQ(dst.width, 100);
    EXPECT_EQ(dst.height, 30);
    EXPECT_EQ(dst.At(3, 0), 3 + 256 * 89);
    EXPECT_EQ(dst.At(3, 29), 3 + 256 * 60);
    EXPECT_EQ(dst.hasAlpha, 1u);
    for (int i = 0; i < 100 * 30; ++i)
        ASSERT_EQ(dst.alpha[i], 20);
    ASSERT_TRUE(ReflectImage(dst, src, 500)); // cut to the source's rows
    EXPECT_EQ(dst.height, 90);
}

TEST(RotateImage, QuarterTurnSwapsTheSides)
{
    OwnedImage src;
    Number(src, 7, 4);
    OwnedImage dst;
    ASSERT_TRUE(RotateImage(dst, src, 90, 0));
    EXPECT_EQ(dst.width, 4);
    EXPECT_EQ(dst.height, 7);
    // cosQ 0, sinQ 256: u = 256 Y, v = -256 X with X = i - 4, Y = j.
    for (int j = 0; j < 7; ++j) {
        // Here X is -4, so v is 1024 and names row 4 of a source whose rows end at 3. The pixel
        // stays 0.
        EXPECT_EQ(dst.At(0, j), 0) << "v >> 8 = 4 is outside";
        for (int i = 1; i < 4; ++i)
            EXPECT_EQ(dst.At(i, j), j + 256 * (4 - i)) << i << "," << j;
    }
    ASSERT_TRUE(RotateImage(dst, src, 0, 0));
    EXPECT_EQ(dst.width, 7);
    EXPECT_EQ(dst.height, 4);
    EXPECT_EQ(dst.At(6, 3), 6 + 256 * 3);
    // An intermediate angle: the box holds the turned corners.
    ASSERT_TRUE(RotateImage(dst, src, 45, 0));
    // Corners (4, 4), (-2, 2), (2, 7) after truncation.
    EXPECT_EQ(dst.width, 6);
    // The unturned corner (0, 0) counts too: x runs from -2 to 4, which is 6 wide, and y from 0 to
    // 7.
    EXPECT_EQ(dst.height, 7);
}

TEST(WarpImage, SizesFormsAndReflection)
{
    OwnedImage src(20, 20, 0xFFFF);
    OwnedImage dst;
    // Form A (a cover leaning back): top edge at 0.
    ASSERT_TRUE(WarpImage(dst, src, 0, 0, 30, 0, 10, 39, 20, 39, 0, true));
    EXPECT_EQ(dst.width, 30);
    EXPECT_EQ(dst.height, 39 + 20);
    EXPECT_EQ(dst.hasAlpha, 0u);
    EXPECT_EQ(dst.At(0, 0), 0xFFFF);
    EXPECT_EQ(dst.At(29, 0), 0xFFFF);
    // Row 39 spans 0 + (39 * 64) >> 8 = 9 to 30 + (39 * -64) >> 8 = 20 (the
    // shift floors).
    EXPECT_EQ(dst.At(8, 39), 0);
    EXPECT_EQ(dst.At(9, 39), 0xFFFF);
    // The product is -2496, or -9.75 after division by 256. The shift gives -10, so the edge lies
    // at 30 - 10 = 20 and that column is still drawn.
    EXPECT_EQ(dst.At(20, 39), 0xFFFF);
    EXPECT_EQ(dst.At(21, 39), 0);
    EXPECT_EQ(dst.At(9, 40), Blend565(0xFFFF, 0, 20)); // the first reflected row mirrors row 39
    EXPECT_EQ(dst.At(8, 40), 0);
    // Form B (a cover turned sideways): left and right edges vertical.
    ASSERT_TRUE(WarpImage(dst, src, 0, 10, 25, 0, 0, 30, 25, 40, 0, false));
    EXPECT_EQ(dst.width, 25);
    EXPECT_EQ(dst.height, 40);
    EXPECT_EQ(dst.At(0, 9), 0);
    // The left edge runs from y 10 to y 30, both included, so rows 9 and 31 of column 0 stay
    // empty.
    EXPECT_EQ(dst.At(0, 10), 0xFFFF);
    EXPECT_EQ(dst.At(0, 30), 0xFFFF);
    EXPECT_EQ(dst.At(0, 31), 0);
    ASSERT_TRUE(WarpImage(dst, src, 0, 10, 25, 0, 0, 30, 25, 40, 0, true));
    EXPECT_EQ(dst.height, 40 + 20);
    // The reflection starts right below this column's own lower edge, at 31, and lasts 20 rows, to
    // 50.
    EXPECT_EQ(dst.At(0, 31), Blend565(0xFFFF, 0, 20));
    EXPECT_EQ(dst.At(0, 50), Blend565(0xFFFF, 0, 20));
    EXPECT_EQ(dst.At(0, 51), 0);
    // Neither form.
    EXPECT_FALSE(WarpImage(dst, src, 0, 0, 30, 5, 10, 39, 20, 30, 0, false));
    // A refused shape also empties the destination, so the earlier result does not remain.
    EXPECT_EQ(dst.width, 0);
}

TEST(SnapshotScreen, CopiesThePhysicalBuffer)
{
    TestScreen t(6, 4);
    for (size_t i = 0; i < t.buffer.size(); ++i)
        t.buffer[i] = uint16_t(i * 3);
    OwnedImage image;
    ASSERT_TRUE(SnapshotScreen(image, &t.screen));
    EXPECT_EQ(image.width, 6);
    EXPECT_EQ(image.height, 4);
    // Row 3, column 5 of a buffer 6 wide is index 3 * 6 + 5 = 23.
    EXPECT_EQ(image.At(5, 3), 23 * 3);
    EXPECT_FALSE(SnapshotScreen(image, nullptr));
}
