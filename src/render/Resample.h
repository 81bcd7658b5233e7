#pragma once

#include <cstdint>
#include <vector>

namespace kiv {

// Turns rows of 8-bit RGB or RGBA, arriving top to bottom, into RGB565 (and
// opacity A >> 3 for RGBA) of another size, in fixed point: each output
// pixel is the area average of the source pixels it covers where the
// picture shrinks, and bilinear where it grows, axis by axis; colours are
// weighted by their opacity. Rows are
// folded in as they arrive, so a decoder never has to hold the picture.
class PictureResampler {
public:
    // pixels and alpha (null for RGB sources) hold targetWidth x
    // targetHeight values and must stay valid until the last row.
    void Start(int32_t width, int32_t height, int32_t channels, int32_t targetWidth, int32_t targetHeight,
        uint16_t* pixels, uint8_t* alpha);
    void PutRow(const uint8_t* row);

private:
    struct Tap {
        int32_t index;
        uint32_t weight;
    };
    // For every output position, the source positions it reads.
    struct Axis {
        std::vector<int32_t> begin; // output i reads taps[begin[i] .. begin[i + 1])
        std::vector<Tap> taps;
    };
    static void BuildAxis(int32_t source, int32_t target, uint32_t unit, Axis& axis);
    void FinishRow(int32_t outputRow);

    int32_t width_ = 0, height_ = 0, channels_ = 0, targetWidth_ = 0, targetHeight_ = 0;
    uint16_t* pixels_ = nullptr;
    uint8_t* alpha_ = nullptr;
    bool direct_ = false;
    int32_t row_ = 0; // next source row
    int32_t nextOutput_ = 0; // first output row not yet written
    Axis columns_;
    std::vector<int32_t> sourceBegin_; // source row j feeds rowTaps_[sourceBegin_[j] ..]
    std::vector<Tap> rowTaps_; // index: output row
    std::vector<int32_t> lastSource_; // the last source row each output row reads
    int32_t ringRows_ = 0;
    std::vector<uint16_t> ring_; // vertical sums of the output rows in progress
    std::vector<uint8_t> premultiplied_; // one RGBA row, colour scaled by opacity
};

} // namespace kiv
