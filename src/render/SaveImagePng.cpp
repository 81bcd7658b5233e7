/*
 * Widens a 5-6-5 picture to 8-bit RGB, or RGBA when it has an opacity plane, and passes it to the
 * PNG encoder; the wide-path form only converts the path.
 */
#include "render/LoadImage.h"

#include "base/Log.h"
#include "platform/picture/PictureCodec.h"
#include "settings/Settings.h"

#include <vector>

namespace kiv {

// 5-6-5 widened to 8 bits by repeating the top bits, so that decoding the
// file again gives back every value; opacity 0..32 becomes 0..255.
bool SaveImagePng(const Image& image, WideView path)
{
    return SaveImagePng(image, Utf8(path));
}

bool SaveImagePng(const Image& image, const std::string& utf8Path)
{
    // An empty picture is refused before any file is touched.
    if (!image.pixels || image.width <= 0 || image.height <= 0)
        return false;
    const bool withAlpha = image.hasAlpha && image.alpha;
    const int channels = withAlpha ? 4 : 3;
    const size_t count = size_t(image.width) * size_t(image.height);
    std::vector<uint8_t> rgb(count * channels);
    for (size_t i = 0; i < count; ++i) {
        const uint16_t p = image.pixels[i];
        uint8_t* out = rgb.data() + i * channels;
        const unsigned r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
        // Five bits of 16 become 132, and 132 >> 3 is 16 again.
        out[0] = uint8_t(r << 3 | r >> 2);
        out[1] = uint8_t(g << 2 | g >> 4);
        out[2] = uint8_t(b << 3 | b >> 2);
        // 32 * 8 would be 256 and wrap to 0, turning opaque pixels transparent; 31 becomes 248.
        if (withAlpha)
            out[3] = image.alpha[i] >= 32 ? 255 : uint8_t(image.alpha[i] * 8);
    }
    std::string error;
    if (EncodePng(utf8Path, image.width, image.height, channels, rgb.data(), size_t(image.width) * channels, &error))
        return true;
    LogDebug("SaveImagePng: %s", error.c_str());
    return false;
}

} // namespace kiv
