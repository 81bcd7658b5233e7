/*
 * Compares the optimised drawing, blending and filling code with plain reference loops on random
 * input. In each test both sides start from the same pixels, and the complete buffers are
 * compared, so a write outside the intended area fails just as a wrong colour does. The generators
 * have fixed seeds, which makes a run repeatable, and the failure messages name the round.
 */
#include "render/BlitKernels.h"
#include "render/DrawImage.h"
#include "render/FillRect.h"

#include "ReferenceDraw.h"
#include "TestScreen.h"

#include <gtest/gtest.h>

#include <random>

using namespace kiv;
using namespace kiv::test;

namespace {

const uint32_t kOps[] = { BlitCopy, BlitBlend, BlitKeyed, 7 };
// Covers both ends, 0 and 32, their neighbours, and values above the full level 32.
const uint8_t kLevels[] = { 0, 1, 16, 20, 31, 32, 33, 200 };

// A picture with a few runs of its corner colour, so that keys match.
void RandomPicture(OwnedImage& image, std::mt19937& random, int w, int h, bool withAlpha)
{
    image.Fill(w, h, 0);
    Randomise(image, random, withAlpha, random() % 2 ? 32 : 255);
    for (int i = 0; i < w * h / 4; ++i)
        image.pixels[random() % (w * h)] = image.pixels[0];
}

} // namespace

// Every drawing path (row kernels, strided rotated loops, 2x blocks, image
// targets) against the plain loops, on random pictures, levels, codes and
// rectangles that cross every edge.
TEST(FastPath, DrawingMatchesThePlainLoops)
{
    // One generator feeds the entire run, so adding or removing a draw changes the later rounds as
    // well.
    std::mt19937 random(1234);
    for (int round = 0; round < 3000; ++round) {
        const int sw = 1 + random() % 40, shh = 1 + random() % 30;
        OwnedImage image;
        RandomPicture(image, random, 1 + random() % 45, 1 + random() % 35, random() % 3 == 0);
        const uint32_t op = kOps[random() % 4];
        const uint8_t level = kLevels[random() % 8];
        const int rotation = int(random() % 5);
        const bool twice = random() % 4 == 0;
        // Roughly a quarter of rounds draw doubled, 15% draw into a picture and the rest draw
        // plainly.
        const bool into = !twice && random() % 5 == 0;
        // Two thirds of the rounds pass 0, which leaves the extent to the picture; the others give
        // -5 to 44. The cast comes before the subtraction because the generator's type is unsigned
        // and would wrap below 0.
        const int w = random() % 3 ? 0 : int(random() % 50) - 5;
        const int h = random() % 3 ? 0 : int(random() % 40) - 5;
        // Runs from -1 to the width itself, one step outside the picture at either end.
        const int sx = int(random() % (image.width + 2)) - 1;
        const int sy = int(random() % (image.height + 2)) - 1;
        const int dx = int(random() % 100) - 50, dy = int(random() % 80) - 40;

        TestScreen fast(sw, shh);
        std::vector<uint16_t> expected(size_t(sw) * shh);
        // Both buffers get the same random background, since blends and skipped pixels depend on
        // what was there.
        for (size_t i = 0; i < expected.size(); ++i)
            expected[i] = fast.buffer[i] = uint16_t(random());
        // DrawImageInto takes no rotation, so the reference must not turn the picture either.
        const ReferenceTarget target { expected.data(), sw, shh, into ? 0 : rotation };
        ReferenceDraw(target, image, dx, dy, w, h, sx, sy, op, level, twice);
        if (into) {
            OwnedImage dst;
            dst.Fill(sw, shh, 0);
            std::copy(fast.buffer.begin(), fast.buffer.end(), dst.pixels);
            ASSERT_TRUE(DrawImageInto(dst, &fast.screen, image, dx, dy, w, h, sx, sy, op, level));
            // Copying the result back lets one comparison below serve the three ways of drawing.
            std::copy(dst.pixels, dst.pixels + sw * shh, fast.buffer.begin());
        } else if (twice) {
            ASSERT_TRUE(DrawImage2x(image, &fast.screen, dx, dy, w, h, sx, sy, op, level, rotation));
        } else {
            ASSERT_TRUE(DrawImage(image, &fast.screen, dx, dy, w, h, sx, sy, op, level, rotation));
        }
        ASSERT_EQ(fast.buffer, expected) << "round " << round << " op " << op << " level " << int(level) << " rotation "
                                         << rotation << " twice " << twice << " into " << into << " alpha "
                                         << image.hasAlpha;
    }
}

// Each kernel table this machine can run, at every length and alignment
// around the vector widths.
TEST(FastPath, EveryKernelTableMatchesTheFormula)
{
    const BlitKernels* tables[] = { PortableBlitKernels(), Avx2BlitKernels(), NeonBlitKernels() };
    std::mt19937 random(99);
    int tested = 0;
    for (const BlitKernels* k : tables) {
        // A table is null where this machine or build cannot use it.
        if (!k)
            continue;
        ++tested;
        for (int round = 0; round < 400; ++round) {
            // Lengths of 0 to 69 give empty rows, rows shorter than a vector, and several vectors
            // with a remainder: 69 is four 16-pixel AVX2 vectors plus 5. With an offset of at most
            // 7, the 8 extra elements keep offset + n inside the buffers.
            const int n = int(random() % 70);
            const int offset = int(random() % 8);
            std::vector<uint16_t> src(n + 8), dst(n + 8), expected;
            std::vector<uint8_t> alpha(n + 8);
            for (auto& p : src)
                p = uint16_t(random() % 4 ? random() : 0x1234);
            for (auto& p : dst)
                p = uint16_t(random());
            // Two thirds of the values lie in the usual 0 to 32; the rest may be any byte.
            for (auto& a : alpha)
                a = uint8_t(random() % 3 ? random() % 33 : random());
            const uint32_t level = kLevels[random() % 8];
            const uint16_t key = 0x1234;
            const uint16_t* s = src.data() + offset;
            const uint8_t* a = alpha.data() + offset;
            // Cycles through the five row functions, 80 rounds for each.
            const int kind = round % 5;
            // Copied whole, with the elements before and after the row, so a kernel that writes
            // past either end is caught.
            expected = dst;
            for (int i = 0; i < n; ++i) {
                uint16_t& e = expected[offset + i];
                switch (kind) {
                case 0:
                    e = ReferenceBlend(s[i], e, level);
                    break;
                case 1:
                    e = s[i] != key ? s[i] : e;
                    break;
                case 2:
                    e = s[i] != key ? ReferenceBlend(s[i], e, level) : e;
                    break;
                case 3: {
                    // Opacity scales the level: 32 at level 16 gives 16. A result of 0 keeps the
                    // destination and 32 copies the source exactly; anything else, including
                    // results above 32, goes through the blend.
                    uint32_t l = (a[i] * level) >> 5;
                    e = l == 0 ? e : l == 32 ? s[i] : ReferenceBlend(s[i], e, l);
                    break;
                }
                case 4:
                    e = ReferenceBlend(0xA5A5, e, level);
                    break;
                }
            }
            uint16_t* d = dst.data() + offset;
            switch (kind) {
            case 0:
                k->blendRow(d, s, n, level);
                break;
            case 1:
                k->keyedCopyRow(d, s, n, key);
                break;
            case 2:
                k->keyedBlendRow(d, s, n, key, level);
                break;
            case 3:
                k->alphaRow(d, s, a, n, level);
                break;
            case 4:
                k->fillBlendRow(d, n, 0xA5A5, level);
                break;
            }
            ASSERT_EQ(dst, expected) << k->name << " kind " << kind << " n " << n << " level " << level;
        }
    }
    // Guards against a pass in which no table was run.
    EXPECT_GE(tested, 1);
    std::printf("kernel table in use: %s\n", GetBlitKernels().name);
}

TEST(FastPath, FillMatchesThePlainLoop)
{
    std::mt19937 random(7);
    FillBrush brush;
    for (int round = 0; round < 500; ++round) {
        const int sw = 1 + random() % 50, shh = 1 + random() % 40;
        TestScreen t(sw, shh);
        for (auto& p : t.buffer)
            p = uint16_t(random());
        std::vector<uint16_t> expected = t.buffer;
        MakeBrush(brush, 1, uint16_t(random()), 1);
        SelectBrush(&t.screen, &brush);
        int x1 = int(random() % 70) - 10, y1 = int(random() % 60) - 10;
        int x2 = int(random() % 70) - 10, y2 = int(random() % 60) - 10;
        const uint8_t level = kLevels[random() % 8];
        // The far edges count as inside: x equal to sw is not outside. When both corners are
        // outside nothing is drawn, even if the rectangle between them covers the screen, as from
        // (-5, -5) to (59, 49) on a 10 x 10 one.
        auto outside = [&](int x, int y) { return x < 0 || x > sw || y < 0 || y > shh; };
        if (!(outside(x1, y1) && outside(x2, y2))) {
            // The corners may come in either order, and the right and bottom edges are left out: x
            // from 2 to 5 fills columns 2, 3 and 4.
            int l = std::max(0, std::min(x1, x2)), r = std::min(sw, std::max(x1, x2));
            int top = std::max(0, std::min(y1, y2)), bottom = std::min(shh, std::max(y1, y2));
            for (int y = top; y < bottom; ++y)
                for (int x = l; x < r; ++x) {
                    uint16_t& e = expected[y * sw + x];
                    e = level == 32 ? brush.colour : ReferenceBlend(brush.colour, e, level);
                }
        }
        // The result is 1 even when nothing was drawn.
        EXPECT_EQ(FillRect(&t.screen, x1, y1, x2, y2, level), 1);
        ASSERT_EQ(t.buffer, expected) << "round " << round;
    }
}
