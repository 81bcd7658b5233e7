/*
 * Resizes a picture in two passes while its rows arrive. Start works out once which source
 * positions feed each output position and with what weight, then PutRow adds each source row into
 * the 16-bit sums of the output rows it touches. As soon as an output row has had its last source
 * row, FinishRow shrinks or stretches it sideways, writes it as 5-6-5 and frees its place in the
 * ring. Start must come first, and rows must follow in order from the top, because row_ alone
 * tells PutRow which one it holds.
 */
#include "render/Resample.h"

#include "render/Image.h"

#include <algorithm>
#include <cstring>

namespace kiv {

namespace {

// Vertical weights sum to 256 so that a sum of 8-bit samples fits 16 bits
// (255 * 256 = 65280) and the row loop runs on 16-bit lanes; horizontal
// weights sum to 2^14 over those sums, which fits 32 bits.
constexpr uint32_t kRowUnit = 256;
constexpr uint32_t kColumnUnit = 1 << 14;
// The bits both passes add to a sample: 256 is 2^8 and the column unit 2^14, so FinishRow shifts
// right by 22 to return to 0..255.
constexpr int kTotalShift = 8 + 14;

} // namespace

// Lists, for each output position, the source positions it reads, with weights that sum to exactly
// unit. Equal sizes give one full-weight tap each, which happens when only the other axis changes.
void PictureResampler::BuildAxis(int32_t source, int32_t target, uint32_t unit, Axis& axis)
{
    axis.begin.assign(size_t(target) + 1, 0);
    axis.taps.clear();
    for (int32_t i = 0; i < target; ++i) {
        axis.begin[i] = int32_t(axis.taps.size());
        if (source == target) {
            axis.taps.push_back({ i, unit });
        } else if (target < source) {
            // Output i covers [i * source, (i + 1) * source) in units where a
            // source pixel is `target` wide.
            // Weights come from rounding the running total of the overlaps,
            // so each is within one step of its share and they sum exactly.
            const int64_t from = int64_t(i) * source, to = from + source;
            int64_t covered = 0;
            uint32_t given = 0;
            for (int64_t j = from / target; j * target < to; ++j) {
                const int64_t overlap = std::min(to, (j + 1) * target) - std::max(from, j * target);
                if (overlap <= 0)
                    continue;
                // Rounding each overlap by itself could miss unit by a step or more. With source
                // 5, target 2 and unit 256, output 0 overlaps pixels 0, 1 and 2 by 2, 2 and 1; the
                // running totals 102, 205 and 256 give weights 102, 103 and 51.
                covered += overlap;
                const uint32_t total = uint32_t((covered * unit + source / 2) / source);
                axis.taps.push_back({ int32_t(j), total - given });
                given = total;
            }
        } else {
            // The source position of output i's centre, in 1/unit pixels.
            int64_t position = (int64_t(2 * i + 1) * source - target) * int64_t(unit) / (2 * int64_t(target));
            // Outputs whose centre lies before the first source centre would start below zero, so
            // they repeat pixel 0. From 2 to 4 with unit 256 the positions are -64, 64, 192 and
            // 320; output 1 mixes pixel 0 by 192 and pixel 1 by 64.
            position = std::max<int64_t>(position, 0);
            int64_t j = position / unit;
            uint32_t fraction = uint32_t(position % unit);
            // The last pixel has no right neighbour to blend with; dropping the fraction keeps j +
            // 1 from reading past the row.
            if (j >= source - 1) {
                j = source - 1;
                fraction = 0;
            }
            axis.taps.push_back({ int32_t(j), unit - fraction });
            if (fraction)
                axis.taps.push_back({ int32_t(j + 1), fraction });
        }
    }
    // Closing entry, so that begin[i + 1] also holds for the last output.
    axis.begin[target] = int32_t(axis.taps.size());
}

// Prepares for one picture and resets the row counters, so the object can be used again. The
// caller keeps ownership of pixels and alpha; alpha is ignored unless there are four channels.
void PictureResampler::Start(int32_t width, int32_t height, int32_t channels, int32_t targetWidth, int32_t targetHeight,
    uint16_t* pixels, uint8_t* alpha)
{
    width_ = width;
    height_ = height;
    channels_ = channels;
    targetWidth_ = targetWidth;
    targetHeight_ = targetHeight;
    pixels_ = pixels;
    alpha_ = channels == 4 ? alpha : nullptr;
    row_ = 0;
    nextOutput_ = 0;
    // At equal size PutRow converts straight into the target, so neither taps nor ring are built.
    direct_ = width == targetWidth && height == targetHeight;
    if (direct_)
        return;

    BuildAxis(width, targetWidth, kColumnUnit, columns_);
    Axis rows;
    BuildAxis(height, targetHeight, kRowUnit, rows);
    // Turn "output row reads source rows" around into "source row feeds
    // output rows", in output order.
    sourceBegin_.assign(size_t(height) + 1, 0);
    // A counting sort: the counts are stored one place ahead, so that the running sum below turns
    // them into each source row's start.
    for (const Tap& tap : rows.taps)
        ++sourceBegin_[size_t(tap.index) + 1];
    for (int32_t j = 0; j < height; ++j)
        sourceBegin_[j + 1] += sourceBegin_[j];
    rowTaps_.resize(rows.taps.size());
    std::vector<int32_t> fill(sourceBegin_.begin(), sourceBegin_.end() - 1);
    lastSource_.assign(size_t(targetHeight), 0);
    // Going through output rows in ascending order leaves each source row's taps in that order
    // too, which the span below relies on.
    for (int32_t i = 0; i < targetHeight; ++i) {
        for (int32_t t = rows.begin[i]; t < rows.begin[i + 1]; ++t) {
            const Tap& tap = rows.taps[t];
            rowTaps_[size_t(fill[tap.index]++)] = { i, tap.weight };
            lastSource_[i] = std::max(lastSource_[i], tap.index);
        }
    }
    // Output rows in progress at once: at most the span one source row feeds.
    ringRows_ = 1;
    // Growing 2 rows to 4, source row 0 feeds outputs 0 to 2 and row 1 feeds 1 to 3, so three ring
    // rows are enough: output 3 takes over the slot of output 0, which is finished by then.
    for (int32_t j = 0; j < height; ++j) {
        if (sourceBegin_[j + 1] > sourceBegin_[j]) {
            const int32_t span = rowTaps_[sourceBegin_[j + 1] - 1].index - rowTaps_[sourceBegin_[j]].index + 1;
            ringRows_ = std::max(ringRows_, span);
        }
    }
    ring_.assign(size_t(ringRows_) * size_t(width) * size_t(channels), 0);
}

// Takes the next source row, which is read during the call and not kept. Rows beyond the announced
// height are ignored.
void PictureResampler::PutRow(const uint8_t* row)
{
    if (row_ >= height_)
        return;
    const size_t samples = size_t(width_) * size_t(channels_);
    if (direct_) {
        uint16_t* out = pixels_ + size_t(row_) * size_t(width_);
        uint8_t* outAlpha = alpha_ ? alpha_ + size_t(row_) * size_t(width_) : nullptr;
        if (channels_ == 4) {
            for (int32_t x = 0; x < width_; ++x, row += 4) {
                out[x] = Rgb565(row[0], row[1], row[2]);
                if (outAlpha)
                    outAlpha[x] = uint8_t(row[3] >> 3);
            }
        } else {
            for (int32_t x = 0; x < width_; ++x, row += 3)
                out[x] = Rgb565(row[0], row[1], row[2]);
        }
        ++row_;
        return;
    }
    if (channels_ == 4) {
        // Averaged with their opacity as weight, so that the colour of
        // transparent pixels does not bleed into the edges.
        premultiplied_.resize(samples);
        for (size_t x = 0; x < samples; x += 4) {
            const unsigned a = row[x + 3];
            premultiplied_[x] = uint8_t((row[x] * a + 127) / 255);
            premultiplied_[x + 1] = uint8_t((row[x + 1] * a + 127) / 255);
            premultiplied_[x + 2] = uint8_t((row[x + 2] * a + 127) / 255);
            premultiplied_[x + 3] = uint8_t(a);
        }
        row = premultiplied_.data();
    }
    for (int32_t t = sourceBegin_[row_]; t < sourceBegin_[row_ + 1]; ++t) {
        const Tap& tap = rowTaps_[t];
        uint16_t* sum = ring_.data() + size_t(tap.index % ringRows_) * samples;
        const uint16_t weight = uint16_t(tap.weight);
        for (size_t x = 0; x < samples; ++x)
            sum[x] = uint16_t(sum[x] + row[x] * weight);
    }
    // When growing, one source row can complete several output rows; when shrinking, many rows may
    // pass before one is complete. An output row is written only once its last contributor is in.
    while (nextOutput_ < targetHeight_ && lastSource_[nextOutput_] <= row_)
        FinishRow(nextOutput_++);
    ++row_;
}

// Applies the column weights to one finished vertical sum and writes the output row.
void PictureResampler::FinishRow(int32_t outputRow)
{
    const size_t samples = size_t(width_) * size_t(channels_);
    uint16_t* sum = ring_.data() + size_t(outputRow % ringRows_) * samples;
    uint16_t* out = pixels_ + size_t(outputRow) * size_t(targetWidth_);
    uint8_t* outAlpha = alpha_ ? alpha_ + size_t(outputRow) * size_t(targetWidth_) : nullptr;
    // Half of the final divisor, for rounding. The largest total, 255 * 2^22 plus this half, still
    // fits 32 bits.
    constexpr uint32_t half = 1u << (kTotalShift - 1);
    const Tap* taps = columns_.taps.data();
    const int32_t* begin = columns_.begin.data();
    if (channels_ == 4) {
        for (int32_t x = 0; x < targetWidth_; ++x) {
            uint32_t r = 0, g = 0, b = 0, a = 0;
            for (int32_t t = begin[x]; t < begin[x + 1]; ++t) {
                const uint16_t* p = sum + size_t(taps[t].index) * 4;
                const uint32_t w = taps[t].weight;
                r += p[0] * w;
                g += p[1] * w;
                b += p[2] * w;
                a += p[3] * w;
            }
            // Colour and opacity carry the same scale, so dividing one by the other needs no
            // shift. The product with 255 needs 64 bits, and zero opacity gives black instead of a
            // division by zero.
            auto unpremultiply
                = [a](uint32_t c) { return a ? int(std::min<uint64_t>(255, (uint64_t(c) * 255 + a / 2) / a)) : 0; };
            out[x] = Rgb565(unpremultiply(r), unpremultiply(g), unpremultiply(b));
            if (outAlpha)
                outAlpha[x] = uint8_t(((a + half) >> kTotalShift) >> 3);
        }
    } else {
        for (int32_t x = 0; x < targetWidth_; ++x) {
            uint32_t r = half, g = half, b = half;
            for (int32_t t = begin[x]; t < begin[x + 1]; ++t) {
                const uint16_t* p = sum + size_t(taps[t].index) * 3;
                const uint32_t w = taps[t].weight;
                r += p[0] * w;
                g += p[1] * w;
                b += p[2] * w;
            }
            out[x] = Rgb565(int(r >> kTotalShift), int(g >> kTotalShift), int(b >> kTotalShift));
        }
    }
    // The next output row to use this slot adds to what it finds, so it must find zeros.
    std::memset(sum, 0, samples * 2);
}

} // namespace kiv
