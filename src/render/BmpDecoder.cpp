/*
 * Turns an uncompressed bitmap held in memory into rows for a sink. ReadBmpHeader and DecodeBmp
 * both start with ReadLayout, which checks the headers, loads the palette and fills a BmpLayout.
 * The row loop in DecodeBmp does no bounds checks on the file data itself, so it relies on
 * ReadLayout having succeeded. Numbers are put together byte by byte as little-endian, so neither
 * alignment nor the host's byte order matters.
 */
#include "render/BmpDecoder.h"

#include <cstring>
#include <vector>

namespace kiv {

namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kBiRgb = 0;

uint16_t Le16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

struct BmpLayout {
    int32_t width = 0;
    int32_t height = 0;
    bool bottomUp = true;
    int bits = 0;
    size_t pixelOffset = 0;
    size_t stride = 0;
    uint8_t palette[256][3] = {};
    uint32_t paletteSize = 0;
};

// Returns false so that callers can report and leave in one statement; with a null error the
// message is dropped.
bool Fail(std::string* error, const char* message)
{
    if (error)
        *error = std::string("BmpDecoder: ") + message;
    return false;
}

// On failure the layout may be partly filled, so callers must not use it.
bool ReadLayout(const uint8_t* data, size_t size, BmpLayout& layout, std::string* error)
{
    if (size < kFileHeaderBytes + kInfoHeaderBytes || data[0] != 'B' || data[1] != 'M')
        return Fail(error, "not a bitmap file");
    const uint32_t offset = Le32(data + 10);
    const uint8_t* info = data + kFileHeaderBytes;
    const uint32_t infoBytes = Le32(info);
    // The subtraction cannot wrap, as size is at least 54 here. Longer headers are accepted; their
    // extra bytes only move the palette.
    if (infoBytes < kInfoHeaderBytes || infoBytes > size - kFileHeaderBytes)
        return Fail(error, "unsupported header");
    const int32_t width = int32_t(Le32(info + 4));
    const int32_t height = int32_t(Le32(info + 8));
    const uint16_t planes = Le16(info + 12);
    layout.bits = Le16(info + 14);
    const uint32_t compression = Le32(info + 16);
    uint32_t colours = Le32(info + 32);
    if (planes != 1 || compression != kBiRgb || (layout.bits != 8 && layout.bits != 24 && layout.bits != 32))
        return Fail(error, "unsupported format (only 8, 24 and 32 bits, uncompressed)");
    // INT32_MIN has no positive counterpart, so it must be refused before a negative height, which
    // marks top-down rows, is negated.
    if (width <= 0 || height == 0 || height == INT32_MIN)
        return Fail(error, "bad size");
    layout.width = width;
    layout.height = height < 0 ? -height : height;
    layout.bottomUp = height > 0;
    if (layout.width > kMaxPictureSide || layout.height > kMaxPictureSide
        || int64_t(layout.width) * layout.height > kMaxPicturePixels)
        return Fail(error, "picture too large");
    if (layout.bits == 8) {
        // A count of zero stands for the full 256 entries.
        if (colours == 0)
            colours = 256;
        if (colours > 256)
            return Fail(error, "bad palette size");
        const size_t paletteAt = kFileHeaderBytes + infoBytes;
        if (paletteAt + size_t(colours) * 4 > size)
            return Fail(error, "palette beyond the end of the file");
        for (uint32_t i = 0; i < colours; ++i) {
            // Entries take four bytes, stored blue, green, red and one unused; they are kept as
            // RGB.
            const uint8_t* entry = data + paletteAt + i * 4;
            layout.palette[i][0] = entry[2];
            layout.palette[i][1] = entry[1];
            layout.palette[i][2] = entry[0];
        }
        layout.paletteSize = colours;
    }
    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) /
    // 32 is 4, so the stride is 16 for 15 bytes of pixels.
    layout.stride = ((size_t(layout.width) * size_t(layout.bits) + 31) / 32) * 4;
    layout.pixelOffset = offset;
    // The offset is compared with size first, so that size - offset cannot wrap.
    if (offset < kFileHeaderBytes + kInfoHeaderBytes || offset > size
        || layout.stride * size_t(layout.height) > size - offset)
        return Fail(error, "pixel data outside the file");
    return true;
}

} // namespace

bool ReadBmpHeader(const uint8_t* data, size_t size, PictureHeader& header, std::string* error)
{
    BmpLayout layout;
    if (!ReadLayout(data, size, layout, error))
        return false;
    header.width = layout.width;
    header.height = layout.height;
    header.hasAlpha = false; // the fourth byte of a 32-bit BI_RGB pixel is not opacity
    return true;
}

bool DecodeBmp(const uint8_t* data, size_t size, PictureSink& sink, std::string* error)
{
    BmpLayout layout;
    if (!ReadLayout(data, size, layout, error))
        return false;
    // If the sink refuses the picture, it gets no rows.
    if (!sink.Start(layout.width, layout.height, 3))
        return Fail(error, "picture refused");
    std::vector<uint8_t> rgb(size_t(layout.width) * 3);
    for (int32_t y = 0; y < layout.height; ++y) {
        // In a bottom-up picture of height 4, output row 0 is stored row 3.
        const int32_t stored = layout.bottomUp ? layout.height - 1 - y : y;
        const uint8_t* in = data + layout.pixelOffset + size_t(stored) * layout.stride;
        uint8_t* out = rgb.data();
        if (layout.bits == 8) {
            for (int32_t x = 0; x < layout.width; ++x, out += 3) {
                const uint8_t index = in[x];
                if (index < layout.paletteSize)
                    std::memcpy(out, layout.palette[index], 3);
                else
                    std::memset(out, 0, 3); // an index past the palette: black
            }
        } else {
            // At 32 bits the step of 4 passes over the fourth byte.
            const int step = layout.bits / 8;
            for (int32_t x = 0; x < layout.width; ++x, in += step, out += 3) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
            }
        }
        sink.PutRow(rgb.data());
    }
    return true;
}

} // namespace kiv
