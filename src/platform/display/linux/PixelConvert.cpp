#include "platform/display/linux/PixelConvert.h"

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
        // The usual XRGB8888: a plain loop the compiler vectorises.
        uint32_t* out = reinterpret_cast<uint32_t*>(target);
        for (int32_t i = 0; i < count; ++i) {
            uint32_t p = source[i];
            uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
            out[i] = 0xFF000000u | (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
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
