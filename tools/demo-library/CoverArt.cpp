/*
 * Computes a cover pixel by pixel as floating-point colour, packs it into RGB bytes and compresses
 * them with TurboJPEG. The drawing uses no random or stored state, so its arguments alone decide
 * the picture. A failed compression gives an empty vector, which callers can test before passing
 * the bytes to WriteBytes.
 */
#include "CoverArt.h"

#include <cmath>
#include <fstream>
#include <turbojpeg.h>

namespace kiv::demo {
namespace {

struct Rgb {
    double r, g, b;
};

// Hue in degrees, saturation and value 0..1.
Rgb FromHsv(double h, double s, double v)
{
    // Turns the hue into a sector from 0 to below 6. Hue 230 gives 3.83, so case 3: no red, a
    // little green, full blue, before m lifts all three.
    h = std::fmod(h, 360.0) / 60.0;
    const double c = v * s;
    const double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    Rgb rgb { 0, 0, 0 };
    switch (int(h)) {
    case 0:
        rgb = { c, x, 0 };
        break;
    case 1:
        rgb = { x, c, 0 };
        break;
    case 2:
        rgb = { 0, c, x };
        break;
    case 3:
        rgb = { 0, x, c };
        break;
    case 4:
        rgb = { x, 0, c };
        break;
    default:
        rgb = { c, 0, x };
        break;
    }
    const double m = v - c;
    return { rgb.r + m, rgb.g + m, rgb.b + m };
}

uint8_t Byte(double v)
{
    // Clamped first, so the conversion cannot wrap; 0.5 becomes 127.5 and rounds to 128.
    return uint8_t(std::lround(std::fmin(1.0, std::fmax(0.0, v)) * 255));
}

} // namespace

std::vector<uint8_t> DrawCoverJpeg(int size, unsigned hue, int variant)
{
    std::vector<uint8_t> rgb(size_t(size) * size * 3);
    const double centre = size * (0.35 + 0.1 * variant);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double dx = x - centre, dy = y - centre;
            // Distance is a fraction of the size, so the pattern scales with the picture.
            const double d = std::sqrt(dx * dx + dy * dy) / size;
            Rgb c = FromHsv(hue + 40 * d, 0.65, 0.95 - 0.6 * d);
            // Rings around the centre.
            const double ring = 0.5 + 0.5 * std::cos(d * 48.0);
            if (ring > 0.92) {
                Rgb light = FromHsv(hue + 180, 0.3, 1.0);
                c = { (c.r + light.r) / 2, (c.g + light.g) / 2, (c.b + light.b) / 2 };
            }
            // A diagonal band from the bottom left.
            const double band = (x - (size - y)) / double(size);
            // Darkens pixels where x + y lies between 1.14 and 1.26 times the size.
            if (std::fabs(band - 0.2) < 0.06)
                c = { c.r * 0.35, c.g * 0.35, c.b * 0.35 };
            uint8_t* p = &rgb[(size_t(y) * size + x) * 3];
            p[0] = Byte(c.r);
            p[1] = Byte(c.g);
            p[2] = Byte(c.b);
        }
    }
    std::vector<uint8_t> jpeg;
    tjhandle handle = tjInitCompress();
    if (!handle)
        return jpeg;
    // Starting from null lets TurboJPEG allocate the buffer, which tjFree must release after the
    // copy.
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    if (tjCompress2(handle, rgb.data(), size, 0, size, TJPF_RGB, &out, &outSize, TJSAMP_420, 88, 0) == 0)
        jpeg.assign(out, out + outSize);
    tjFree(out);
    tjDestroy(handle);
    return jpeg;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}

} // namespace kiv::demo
