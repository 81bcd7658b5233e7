/*
 * Checks the streaming resampler against a slow reference in floating point. Each of the 300
 * random cases feeds a source picture to PictureResampler row by row, then works out the target
 * pixels again from the weights of the two axes and compares them channel by channel.
 */
#include "render/Resample.h"
#include "render/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace kiv;

namespace {

// The filters in floating point: the exact area average where an axis
// shrinks, centre-aligned linear interpolation where it grows.
std::vector<std::pair<int, double>> Weights(int source, int target, int i)
{
    std::vector<std::pair<int, double>> w;
    if (source == target) {
        w.push_back({ i, 1.0 });
    } else if (target < source) {
        const double from = double(i) * source / target, to = double(i + 1) * source / target;
        // Each source cell weighs by the share of the target's span it covers. Going from 5 to 2,
        // target 0 spans 0 to 2.5, so cells 0, 1 and 2 get 0.4, 0.4 and 0.2. The test on source
        // keeps an edge that rounding pushed up from reaching past the last cell.
        for (int j = int(from); j < source && j < to; ++j) {
            const double overlap = std::min<double>(to, j + 1) - std::max<double>(from, j);
            if (overlap > 0)
                w.push_back({ j, overlap / (to - from) });
        }
    } else {
        // Going from 2 to 4 the positions are -0.25 (raised to 0), 0.25, 0.75 and 1.25.
        double position = std::max(0.0, (i + 0.5) * source / target - 0.5);
        int j = int(position);
        double f = position - j;
        // At or past the last cell there is no right neighbour to blend with, so 1.25 in that
        // example becomes cell 1 alone.
        if (j >= source - 1) {
            j = source - 1;
            f = 0;
        }
        w.push_back({ j, 1 - f });
        if (f > 0)
            w.push_back({ j + 1, f });
    }
    return w;
}

} // namespace

// Random sizes and ratios both ways, so every path of the streaming row
// bookkeeping is taken; the fixed-point result stays within a step of 5-6-5
// (plus the truncation to it).
TEST(Resample, MatchesTheFiltersInFloatingPoint)
{
    // The fixed seed makes a failing round come back with the same sizes and bytes.
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        const int sw = 1 + random() % 70, sh = 1 + random() % 70;
        const int tw = 1 + random() % 70, th = 1 + random() % 70;
        const int channels = random() % 2 ? 4 : 3;
        std::vector<uint8_t> source(size_t(sw) * sh * channels);
        for (auto& b : source)
            b = uint8_t(random());
        if (channels == 4)
            for (size_t i = 3; i < source.size(); i += 4)
                source[i] = 255; // opaque, so premultiplying changes nothing
        // The fill values make output the resampler never wrote stand out; 0xAA cannot pass for
        // the alpha of 31 expected below.
        std::vector<uint16_t> pixels(size_t(tw) * th, 0xDEAD);
        std::vector<uint8_t> alpha(size_t(tw) * th, 0xAA);
        PictureResampler resampler;
        resampler.Start(sw, sh, channels, tw, th, pixels.data(), alpha.data());
        for (int y = 0; y < sh; ++y)
            resampler.PutRow(source.data() + size_t(y) * sw * channels);
        for (int y = 0; y < th; ++y) {
            const auto rows = Weights(sh, th, y);
            for (int x = 0; x < tw; ++x) {
                const auto columns = Weights(sw, tw, x);
                double rgb[3] = { 0, 0, 0 };
                // The filters are separable, so a source pixel's weight is its row weight times
                // its column weight.
                for (auto [j, wy] : rows)
                    for (auto [i, wx] : columns)
                        for (int c = 0; c < 3; ++c)
                            rgb[c] += wy * wx * source[(size_t(j) * sw + i) * channels + c];
                const uint16_t p = pixels[size_t(y) * tw + x];
                // Truncation alone can cost almost one step: 255 / 8 is 31.875 against a stored
                // 31. The other half step is left for fixed-point rounding.
                ASSERT_NEAR(p >> 11, rgb[0] / 8, 1.5) << round << " " << sw << "x" << sh << " -> " << tw << "x" << th;
                ASSERT_NEAR((p >> 5) & 0x3F, rgb[1] / 4, 1.5)
                    << round << " " << sw << "x" << sh << " -> " << tw << "x" << th << " at " << x << "," << y;
                ASSERT_NEAR(p & 0x1F, rgb[2] / 8, 1.5) << round;
                if (channels == 4) {
                    ASSERT_EQ(alpha[size_t(y) * tw + x], 31) << round;
                }
            }
        }
    }
}
