#include "render/DrawImage.h"
#include "render/Blend.h"

#include "TestScreen.h"

#include <gtest/gtest.h>

using namespace kiv;
using kiv::test::OwnedImage;
using kiv::test::TestScreen;

namespace {

// A picture whose pixel (x, y) holds 1 + x + 16 * y, so every drawn pixel
// names its source.
void Number(OwnedImage& image, int w, int h)
{
    image.Fill(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.At(x, y) = uint16_t(1 + x + 16 * y);
}

} // namespace

TEST(DrawImage, RefusesMissingScreenOrPixels)
{
    TestScreen t(8, 8);
    OwnedImage image(2, 2, 5);
    Image empty;
    EXPECT_FALSE(DrawImage(image, nullptr, 0, 0, 0, 0, 0, 0, BlitCopy, 32, 0));
    EXPECT_FALSE(DrawImage(empty, &t.screen, 0, 0, 0, 0, 0, 0, BlitCopy, 32, 0));
    EXPECT_TRUE(DrawImage(image, &t.screen, 100, 100, 0, 0, 0, 0, BlitCopy, 32, 0)); // off screen
    EXPECT_TRUE(DrawImage(image, &t.screen, 0, 0, 0, 0, 0, 0, 12345, 32, 0)); // unknown code
    EXPECT_EQ(t.At(0, 0), 0);
    EXPECT_FALSE(DrawImageInto(image, nullptr, image, 0, 0, 0, 0, 0, 0, BlitCopy, 32));
}

TEST(DrawImage, ClipsLeftAndTopAndTakesTheKeyAfterTheTopClip)
{
    OwnedImage image;
    Number(image, 12, 8);
    {
        TestScreen t(20, 20);
        DrawImage(image, &t.screen, -10, 0, 0, 0, 0, 0, BlitCopy, 32, 0);
        EXPECT_EQ(t.At(0, 0), 1 + 10); // column 10 at the left edge
        EXPECT_EQ(t.At(1, 0), 1 + 11);
        EXPECT_EQ(t.At(2, 0), 0);
    }
    {
        TestScreen t(20, 20);
        DrawImage(image, &t.screen, 3, -5, 0, 0, 0, 0, BlitCopy, 32, 0);
        EXPECT_EQ(t.At(3, 0), 1 + 16 * 5); // row 5 at the top
        EXPECT_EQ(t.At(3, 2), 1 + 16 * 7);
        EXPECT_EQ(t.At(3, 3), 0);
    }
    {
        // The key comes from source (0, 5) after the top clip: that pixel is
        // skipped wherever it occurs, row 0's corner colour is drawn.
        TestScreen t(20, 20);
        image.At(0, 5) = 0x0777;
        image.At(4, 6) = 0x0777;
        image.At(2, 7) = image.At(0, 0);
        DrawImage(image, &t.screen, 0, -5, 0, 0, 0, 0, BlitKeyed, 32, 0);
        EXPECT_EQ(t.At(0, 0), 0);
        EXPECT_EQ(t.At(4, 1), 0);
        EXPECT_EQ(t.At(1, 0), 2 + 16 * 5);
        EXPECT_EQ(t.At(2, 2), image.At(0, 0));
    }
    {
        // Right and bottom clip, and a source rectangle.
        TestScreen t(10, 6);
        DrawImage(image, &t.screen, 7, 4, 5, 5, 2, 1, BlitCopy, 32, 0);
        EXPECT_EQ(t.At(7, 4), 1 + 2 + 16);
        EXPECT_EQ(t.At(9, 5), 1 + 4 + 32);
    }
}

TEST(DrawImage, RotationsAddressThePhysicalCorners)
{
    OwnedImage image;
    Number(image, 3, 2);
    struct Case {
        int rotation;
        int x, y; // where the logical top-left pixel lands physically
        int nextX, nextY; // and its right neighbour
    };
    const Case cases[] = { { 1, 0, 9, 0, 8 }, { 4, 5, 0, 5, 1 }, { 2, 0, 0, 1, 0 }, { 0, 0, 0, 1, 0 } };
    for (const Case& c : cases) {
        TestScreen t(6, 10);
        EXPECT_TRUE(DrawImage(image, &t.screen, 0, 0, 0, 0, 0, 0, BlitCopy, 32, c.rotation));
        EXPECT_EQ(t.At(c.x, c.y), 1) << "rotation " << c.rotation;
        EXPECT_EQ(t.At(c.nextX, c.nextY), 2) << "rotation " << c.rotation;
    }
    // Rotation 1 clips against the turned surface: 10 wide, 6 high.
    TestScreen t(6, 10);
    DrawImage(image, &t.screen, 8, 5, 0, 0, 0, 0, BlitCopy, 32, 1);
    EXPECT_EQ(t.At(5, 1), 1); // surface (8, 5) = physical (5, 10 - 1 - 8)
    EXPECT_EQ(t.At(5, 0), 2);
}

TEST(DrawImage, KeyedAndBlendedCodes)
{
    OwnedImage image(4, 1, 0x0000);
    image.At(1, 0) = 0xFFFF;
    image.At(2, 0) = 0xF800;
    TestScreen full(4, 1, 0x001F);
    DrawImage(image, &full.screen, 0, 0, 0, 0, 0, 0, BlitKeyed, 32, 0);
    EXPECT_EQ(full.At(0, 0), 0x001F); // the key itself is never drawn
    EXPECT_EQ(full.At(1, 0), 0xFFFF);
    EXPECT_EQ(full.At(2, 0), 0xF800);
    TestScreen half(4, 1, 0x0000);
    DrawImage(image, &half.screen, 0, 0, 0, 0, 0, 0, BlitKeyed, 16, 0);
    EXPECT_EQ(half.At(1, 0), 0x7BEF);
    TestScreen blend(4, 1, 0x0000);
    DrawImage(image, &blend.screen, 0, 0, 0, 0, 0, 0, BlitBlend, 16, 0);
    EXPECT_EQ(blend.At(1, 0), 0x7BEF);
    TestScreen copy(4, 1, 0x1234);
    DrawImage(image, &copy.screen, 0, 0, 0, 0, 0, 0, BlitCopy, 3, 0); // the level is ignored
    EXPECT_EQ(copy.At(1, 0), 0xFFFF);
    EXPECT_EQ(copy.At(0, 0), 0x0000);
}

TEST(DrawImage, OpacityPlaneOverridesTheCode)
{
    OwnedImage image(3, 1, 0xFFFF, true, 31);
    image.AlphaAt(1, 0) = 0;
    image.AlphaAt(2, 0) = 32;
    TestScreen t(3, 1, 0x0000);
    DrawImage(image, &t.screen, 0, 0, 0, 0, 0, 0, BlitCopy, 32, 0);
    EXPECT_EQ(t.At(0, 0), Blend565(0xFFFF, 0, 31)); // decoded opaque is 31/32, not a copy
    EXPECT_NE(t.At(0, 0), 0xFFFF);
    EXPECT_EQ(t.At(1, 0), 0x0000);
    EXPECT_EQ(t.At(2, 0), 0xFFFF);
    TestScreen halfLevel(3, 1, 0x0000);
    DrawImage(image, &halfLevel.screen, 0, 0, 0, 0, 0, 0, BlitKeyed, 16, 0);
    EXPECT_EQ(halfLevel.At(2, 0), 0x7BEF); // (32 * 16) >> 5 = 16
}

TEST(DrawImage2x, DrawsBlocksAndClipsInHalfUnits)
{
    OwnedImage image;
    Number(image, 10, 10);
    TestScreen t(40, 40);
    DrawImage2x(image, &t.screen, 0, 0, 0, 0, 0, 0, BlitCopy, 32, 0);
    EXPECT_EQ(t.At(19, 19), 1 + 9 + 16 * 9);
    EXPECT_EQ(t.At(20, 19), 0);
    EXPECT_EQ(t.At(19, 20), 0);
    EXPECT_EQ(t.At(0, 1), 1);
    EXPECT_EQ(t.At(1, 1), 1);
    EXPECT_EQ(t.At(2, 0), 2);

    TestScreen left(40, 40);
    DrawImage2x(image, &left.screen, -5, 0, 0, 0, 0, 0, BlitCopy, 32, 0);
    EXPECT_EQ(left.At(0, 0), 1 + 5); // the right half from the left edge
    EXPECT_EQ(left.At(9, 0), 1 + 9);
    EXPECT_EQ(left.At(10, 0), 0);

    // A 41-pixel-wide surface is 20 half units: the picture ends at 2 * 20.
    TestScreen odd(41, 41);
    DrawImage2x(image, &odd.screen, 15, 15, 0, 0, 0, 0, BlitCopy, 32, 0);
    EXPECT_EQ(odd.At(39, 39), 1 + 4 + 16 * 4);
    EXPECT_EQ(odd.At(40, 39), 0);

    // A blend is computed once, against the block's top-left pixel.
    OwnedImage white(1, 1, 0xFFFF);
    TestScreen mixed(2, 2, 0);
    mixed.At(1, 1) = 0xFFFF;
    DrawImage2x(white, &mixed.screen, 0, 0, 0, 0, 0, 0, BlitBlend, 16, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(mixed.At(x, y), 0x7BEF);
}

TEST(DrawImageInto, DrawsIntoAnotherPictureAndKeepsItsOpacityPlane)
{
    OwnedImage src;
    Number(src, 4, 4);
    src.hasAlpha = 0;
    OwnedImage dst(6, 5, 0, true, 7);
    Screen screen;
    EXPECT_TRUE(DrawImageInto(dst, &screen, src, 4, -1, 0, 0, 0, 0, BlitCopy, 32));
    EXPECT_EQ(dst.At(4, 0), 1 + 16);
    EXPECT_EQ(dst.At(5, 2), 2 + 48);
    EXPECT_EQ(dst.At(3, 0), 0);
    EXPECT_EQ(dst.AlphaAt(4, 0), 7);
}
