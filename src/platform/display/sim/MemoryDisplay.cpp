/*
 * Keeps a 5-6-5 frame in ordinary memory in place of a screen, where it can be counted, copied,
 * passed to a callback or saved as a PNG. The same bytes have two views: the physical one by
 * width, height and stride, and `memory`, whose x and y steps may describe it turned a quarter.
 * PixelAt and Picture read the first; Presented reads the second when the frame has to be turned.
 */
#include "platform/display/sim/MemoryDisplay.h"

#include "platform/display/PngWriter.h"
#include "platform/window/MessageLoop.h"

#include <cstring>

namespace kiv {

MemoryDisplay::MemoryDisplay(int32_t width, int32_t height, uint32_t window)
    : MemoryDisplay(width, height, width * 2, false, window)
{
}

// With `turned`, 240 x 320 at a stride of 480 is described as 320 x 240, starting at byte 480 *
// 319 = 153120; one step in x goes back 480 bytes, one in y goes forward 2.
MemoryDisplay::MemoryDisplay(int32_t width, int32_t height, int32_t strideBytes, bool turned, uint32_t window)
    : width(width)
    , height(height)
    , stride(strideBytes)
    , window(window)
    , bytes(size_t(strideBytes) * size_t(height))
{
    if (!turned) {
        // This points into `bytes`, which must therefore not be resized afterwards.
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
    // The count and the kept copy come before the callback, so it finds this frame already
    // included in both.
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
        // Set before the message goes out, so a handler that calls Raise again sends no second
        // one.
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

// Takes physical coordinates, not those of `memory`; x must be in 0 to width - 1 and y in 0 to
// height - 1.
uint16_t MemoryDisplay::PixelAt(int32_t x, int32_t y) const
{
    uint16_t pixel;
    std::memcpy(&pixel, bytes.data() + size_t(y) * size_t(stride) + size_t(x) * 2, 2);
    return pixel;
}

std::vector<uint16_t> MemoryDisplay::Picture() const
{
    // The copy is packed: at a width of 240 and a stride of 512, 480 bytes of each row are taken
    // and 32 left out.
    std::vector<uint16_t> picture(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(&picture[size_t(y) * size_t(width)], bytes.data() + size_t(y) * size_t(stride), size_t(width) * 2);
    return picture;
}

void MemoryDisplay::SetRotation(int32_t displayRotation, int32_t drawRotation)
{
    // The turn applies to the frame as drawn, so it gets the described size, which a turned memory
    // has swapped.
    turn.width = memory.width;
    turn.height = memory.height;
    turn.displayRotation = displayRotation;
    turn.drawRotation = drawRotation;
}

std::vector<uint16_t> MemoryDisplay::Presented() const
{
    if (turn.PresentRotation() == 0 || turn.width <= 0 || turn.height <= 0)
        return Picture();
    // The frame as drawn, read through the memory's own description.
    std::vector<uint16_t> drawn(size_t(memory.width) * size_t(memory.height));
    // A step can be negative, as xStep is in a turned memory, so the offsets are computed signed.
    for (int32_t y = 0; y < memory.height; ++y) {
        for (int32_t x = 0; x < memory.width; ++x)
            std::memcpy(&drawn[size_t(y) * size_t(memory.width) + size_t(x)],
                memory.base + ptrdiff_t(y) * memory.yStep + ptrdiff_t(x) * memory.xStep, 2);
    }
    std::vector<uint16_t> panel(drawn.size()), scratch;
    turn.PresentOnPanel(drawn.data(), panel.data(), scratch);
    return panel;
}

bool MemoryDisplay::SavePng(const std::string& path) const
{
    std::vector<uint16_t> picture = Presented();
    // The size has to match what Presented returned: the physical one for a plain picture, the
    // described one for a turned frame.
    const bool plain = turn.PresentRotation() == 0 || turn.width <= 0;
    const int32_t w = plain ? width : memory.width, h = plain ? height : memory.height;
    return WriteRgb565Png(path, picture.data(), w, h, w * 2);
}

} // namespace kiv
