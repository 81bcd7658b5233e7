/*
 * Checks ScaleImage and RotateImage pixel by pixel against expected values worked out here from
 * the source picture. Both tests fill a random source, run the operation, compare the output size
 * first, then walk the output and map each position back to the source pixel it must equal. The
 * size check comes first because the later index arithmetic relies on it.
 */
#include "render/ImageOps.h"
#include "render/MulDiv.h"

#include "TestScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace kiv;
using namespace kiv::test;

// Scaling and turning against the formulas written out with plain
// multiplications, over random sizes (including rows wider than the
// column table kept on the stack).
TEST(ProducingOps, ScaleMatchesTheFormula)
{
    // The fixed seed repeats the same sizes and pixels on every run, so a reported round can be
    // reproduced.
    std::mt19937 random(3);
    for (int round = 0; round < 60; ++round) {
        OwnedImage src;
        const int sw = 1 + random() % (round % 10 == 0 ? 3000 : 90), sh = 1 + random() % 40;
        src.Fill(sw, sh, 0);
        Randomise(src, random, random() % 2);
        const int w = 1 + random() % (round % 10 == 0 ? 2600 : 120), h = 1 + random() % 60;
        const bool keep = random() % 2;
        OwnedImage dst;
        ASSERT_TRUE(ScaleImage(dst, src, w, h, keep));
        int tw = w, th = h;
        // Keeping proportions fits the picture inside w x h: 80x40 into 60x60 first gives w0 =
        // 120, too wide, so the width stays 60 and the height becomes 30.
        if (keep) {
            int w0 = MulDiv(sw, h, sh);
            if (w0 < 0 || w0 > w)
                th = MulDiv(sh, w, sw);
            else
                tw = w0;
        }
        // A thin source can round to an empty side (1x40 into height 1 gives width 0). The call
        // must still succeed, but there are no pixels to compare.
        if (tw <= 0 || th <= 0)
            continue;
        ASSERT_EQ(dst.width, tw);
        ASSERT_EQ(dst.height, th);
        // Steps are in 1/256 pixel, rounded down, so the last index stays inside the source: 90 to
        // 120 columns gives step 192, and column 119 reads 119 * 192 >> 8 = 89.
        const uint32_t stepX = uint32_t(sw) * 256 / uint32_t(tw), stepY = uint32_t(sh) * 256 / uint32_t(th);
        for (int j = 0; j < th; ++j)
            for (int i = 0; i < tw; ++i) {
                const int from = int((j * stepY) >> 8) * sw + int((i * stepX) >> 8);
                ASSERT_EQ(dst.pixels[j * tw + i], src.pixels[from]) << round;
                if (src.hasAlpha) {
                    ASSERT_EQ(dst.alpha[j * tw + i], src.alpha[from]);
                }
            }
    }
}

TEST(ProducingOps, RotateMatchesTheFormula)
{
    std::mt19937 random(4);
    const int angles[] = { 15, 30, 45, 60, 75, 90, 345, 330, 315, 300, 285, 270 };
    for (int degrees : angles) {
        OwnedImage src;
        src.Fill(20 + random() % 30, 10 + random() % 30, 0);
        Randomise(src, random, degrees % 30 == 0);
        OwnedImage dst;
        ASSERT_TRUE(RotateImage(dst, src, degrees, 0));
        // The narrowing to float and the later truncation to int must keep this order, since the
        // results are compared exactly; at 45 degrees cosQ is 181.
        const float theta = float(double(degrees) * M_PI / 180.0);
        const float cf = float(std::cos(double(theta))), sf = float(std::sin(double(theta)));
        const float cq = cf * 256.0f, sq = sf * 256.0f;
        const int cosQ = int(cq), sinQ = int(sq);
        const float W = float(src.width), H = float(src.height);
        const float a = W * cf, b = W * sf, c = H * sf, d = H * cf;
        const float e = a - c, f = b + d;
        // These are the turned corners (W,0), (0,H) and (W,H); the fourth stays at the origin,
        // hence the 0 in the minimums.
        const int xs[] = { int(a), int(-c), int(e) }, ys[] = { int(b), int(d), int(f) };
        const int minX = std::min({ 0, xs[0], xs[1], xs[2] }), minY = std::min({ 0, ys[0], ys[1], ys[2] });
        ASSERT_EQ(dst.width, std::max({ xs[0], xs[1], xs[2] }) - minX) << degrees;
        ASSERT_EQ(dst.height, std::max({ ys[0], ys[1], ys[2] }) - minY) << degrees;
        ASSERT_EQ(dst.hasAlpha, src.hasAlpha);
        for (int j = 0; j < dst.height; ++j)
            for (int i = 0; i < dst.width; ++i) {
                const int X = minX + i, Y = minY + j;
                // Turns the output position back into the source, in 1/256 pixel. For 40x20 at 90
                // degrees minX is -20, so column 0 gives v >> 8 = 20, outside and expected 0,
                // while column 1 reads row 19.
                const int u = cosQ * X + sinQ * Y, v = cosQ * Y - sinQ * X;
                const bool inside = u >= 0 && (u >> 8) < src.width && v >= 0 && (v >> 8) < src.height;
                const uint16_t expected = inside ? src.At(u >> 8, v >> 8) : 0;
                ASSERT_EQ(dst.At(i, j), expected) << degrees << " at " << i << "," << j;
                if (src.hasAlpha) {
                    ASSERT_EQ(dst.AlphaAt(i, j), inside ? src.alpha[(v >> 8) * src.width + (u >> 8)] : 0);
                }
            }
    }
}
