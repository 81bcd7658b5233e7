/*
 * Unpacks a 32-bit MPEG frame header by shifts and table lookups into version, layer, rates, frame
 * length and sample count. Fields are checked before they index a table, and the record is filled
 * only after the last check.
 */
#include "media/MpegFrame.h"

namespace kiv {
namespace {

// Rows follow the version number less one: MPEG-1, MPEG-2, MPEG-2.5.
constexpr int32_t sampleRates[3][3] = {
    { 44100, 48000, 32000 },
    { 22050, 24000, 16000 },
    { 11025, 12000, 8000 },
};

// kbit/s by bitrate index 0..14: MPEG-1 layers I, II, III, then the rows
// MPEG-2 and MPEG-2.5 share (layer I, layers II and III).
constexpr int32_t bitrates[5][15] = {
    { 0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448 },
    { 0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384 },
    { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 },
    { 0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256 },
    { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 },
};

} // namespace

bool DecodeFrameHeader(uint32_t header, AudioFormat& format)
{
    if ((header >> 21) != 0x7FF)
        return false;
    const uint32_t layerBits = (header >> 17) & 3;
    const uint32_t bitrateIndex = (header >> 12) & 15;
    const uint32_t rateIndex = (header >> 10) & 3;
    // Bitrate index 15 and rate index 3 lie outside the tables, layer bits 0 would give a layer 4,
    // and bitrate index 0 states no bitrate to compute a length from.
    if (layerBits == 0 || bitrateIndex == 15 || bitrateIndex == 0 || rateIndex == 3)
        return false;
    // The layer bits count down: 3 is layer I, 1 is layer III.
    const int32_t layer = 4 - int32_t(layerBits);
    int32_t version;
    if (header & (1u << 20))
        version = (header & (1u << 19)) ? 1 : 2;
    else
        version = 3; // including the reserved combination
    const int32_t rate = sampleRates[version - 1][rateIndex];
    const int32_t row = version == 1 ? layer - 1 : (layer == 1 ? 3 : 4);
    const int32_t bitrate = bitrates[row][bitrateIndex];
    const int32_t padding = (header >> 9) & 1;

    format.version = version;
    format.layer = layer;
    format.channels = ((header >> 6) & 3) == 3 ? 1 : 2;
    format.sampleRate = rate;
    format.bitrate = bitrate;
    if (layer == 1) {
        format.frameLength = (12000 * bitrate / rate + padding) * 4;
        format.samplesPerFrame = 384;
    } else if (layer == 2 || version == 1) {
        // 128 kbit/s at 44100 Hz gives 417 bytes, or 418 with the padding bit set.
        format.frameLength = 144000 * bitrate / rate + padding;
        format.samplesPerFrame = 1152;
    } else {
        format.frameLength = 72000 * bitrate / rate + padding;
        format.samplesPerFrame = 576;
    }
    return true;
}

} // namespace kiv
