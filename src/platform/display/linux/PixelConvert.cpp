#include "platform/display/linux/PixelConvert.h"

#include <cstring>

namespace kiv {
namespace {

uint32_t Fit(uint32_t value, uint32_t bits, uint32_t length)
{
    if (length == 0)
        return 0;
    if (length > 16)
        length = 16; // nobody has wider channels; keeps the shifts defined
    if (length <= bits)
        return value >> (bits - length);
    // Widen by repeating the pattern, so full intensity stays full.
    uint32_t out = 0;
    int32_t filled = 0;
    while (filled < int32_t(length)) {
        out = (out << bits) | value;
        filled += int32_t(bits);
    }
    return out >> (uint32_t(filled) - length);
}

// XRGB8888 from the two bytes of a 5-6-5 pixel looked up apart: red sits in
// the high byte, blue in the low one, and green's widening (g << 2 | g >> 4)
// splits into bits that come from one byte each, so the halves just OR.
struct Split8888 {
    uint32_t low[256];
    uint32_t high[256];
    Split8888()
    {
        for (uint32_t byte = 0; byte < 256; ++byte) {
            uint32_t b = byte & 0x1F, gl = byte >> 5;
            low[byte] = (b << 3 | b >> 2) | (gl << 2) << 8;
            uint32_t gh = byte & 0x07, r = byte >> 3;
            high[byte] = 0xFF000000u | (r << 3 | r >> 2) << 16 | ((gh << 5) | (gh >> 1)) << 8;
        }
    }
};

} // namespace

bool IsNative565(const PixelLayout& l)
{
    return l.bytesPerPixel == 2 && l.redOffset == 11 && l.redLength == 5 && l.greenOffset == 5 && l.greenLength == 6
        && l.blueOffset == 0 && l.blueLength == 5;
}

void ConvertRow565(const uint16_t* source, uint8_t* target, int32_t count, const PixelLayout& l)
{
    if (l.bytesPerPixel == 4 && l.redOffset == 16 && l.greenOffset == 8 && l.blueOffset == 0 && l.redLength == 8
        && l.greenLength == 8 && l.blueLength == 8) {
        // The usual XRGB8888.
        static const Split8888 table;
        for (int32_t i = 0; i < count; ++i) {
            uint32_t p = source[i];
            uint32_t value = table.low[p & 0xFF] | table.high[p >> 8];
            std::memcpy(target + size_t(i) * 4, &value, 4); // frame buffer rows need not be aligned
        }
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        uint32_t p = source[i];
        uint32_t value = Fit((p >> 11) & 0x1F, 5, l.redLength) << l.redOffset
            | Fit((p >> 5) & 0x3F, 6, l.greenLength) << l.greenOffset | Fit(p & 0x1F, 5, l.blueLength) << l.blueOffset;
        for (uint32_t b = 0; b < l.bytesPerPixel; ++b)
            target[size_t(i) * l.bytesPerPixel + b] = uint8_t(value >> (8 * b));
    }
}

} // namespace kiv
