#include "platform/display/sim/MemoryDisplay.h"

#include "platform/display/PngWriter.h"
#include "platform/window/MessageLoop.h"

#include <cstring>

namespace kiv {

MemoryDisplay::MemoryDisplay(int32_t width, int32_t height, uint32_t window)
    : MemoryDisplay(width, height, width * 2, false, window)
{
}

MemoryDisplay::MemoryDisplay(int32_t width, int32_t height, int32_t strideBytes, bool turned, uint32_t window)
    : width(width)
    , height(height)
    , stride(strideBytes)
    , window(window)
    , bytes(size_t(strideBytes) * size_t(height))
{
    if (!turned) {
        memory = { bytes.data(), width, height, 2, strideBytes, PixelFormat::Rgb565 };
        return;
    }
    // Described turned a quarter: its x runs up the physical columns from the
    // bottom row, its y along the rows. So its (0, 0) is the physical first
    // pixel of the last row, and the description is height x width.
    memory = { bytes.data() + size_t(strideBytes) * size_t(height - 1), height, width, -strideBytes, 2,
        PixelFormat::Rgb565 };
}

void MemoryDisplay::EndFrame()
{
    ++presentCount;
    if (keepFrames)
        frames.push_back(Picture());
    if (onFrame)
        onFrame(*this);
}

void MemoryDisplay::Raise()
{
    shown = true;
    if (!focused) {
        focused = true;
        if (window)
            SendMessage(window, WM_SETFOCUS, 0, 0);
    }
}

void MemoryDisplay::Minimize()
{
    ++minimizes;
    if (focused) {
        focused = false;
        if (window)
            SendMessage(window, WM_KILLFOCUS, 0, 0);
    }
}

uint16_t MemoryDisplay::PixelAt(int32_t x, int32_t y) const
{
    uint16_t pixel;
    std::memcpy(&pixel, bytes.data() + size_t(y) * size_t(stride) + size_t(x) * 2, 2);
    return pixel;
}

std::vector<uint16_t> MemoryDisplay::Picture() const
{
    std::vector<uint16_t> picture(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(&picture[size_t(y) * size_t(width)], bytes.data() + size_t(y) * size_t(stride), size_t(width) * 2);
    return picture;
}

bool MemoryDisplay::SavePng(const std::string& path) const
{
    std::vector<uint16_t> picture = Picture();
    return WriteRgb565Png(path, picture.data(), width, height, width * 2);
}

} // namespace kiv
