/*
 * Shows 5-6-5 frames on a mapped Linux frame buffer. Open checks the format and geometry, maps the
 * memory and starts the input; Memory then hands out the staging block to draw in, and EndFrame
 * turns it if needed and writes it to the visible part. SetRotation changes the one FrameTurn that
 * both EndFrame and the input use, so picture and touches stay in step. Open has to succeed before
 * the other calls; when it refuses, the destructor releases what was acquired so far.
 */
#include "platform/display/linux/FrameBufferDisplay.h"

#include "platform/display/FrameTurn.h"

#include "platform/display/linux/EvdevInput.h"
#include "platform/display/linux/PixelConvert.h"

#include <fcntl.h>
#include <linux/fb.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace kiv {
namespace {

class FrameBufferDisplay final : public Display {
public:
    ~FrameBufferDisplay() override
    {
        // Each step checks its own marker (-1 or MAP_FAILED), so an Open that stopped halfway
        // undoes only what it had done.
        if (consoleMode >= 0)
            ioctl(STDIN_FILENO, KDSETMODE, consoleMode);
        if (mapped != MAP_FAILED)
            munmap(mapped, mappedBytes);
        if (fd >= 0)
            close(fd);
    }

    explicit FrameBufferDisplay(uint32_t window)
        : window(window)
    {
    }

    bool Open(const std::string& path)
    {
        this->path = path;
        fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return Refuse(std::strerror(errno));
        if (ioctl(fd, FBIOGET_VSCREENINFO, &var) != 0 || ioctl(fd, FBIOGET_FSCREENINFO, &fix) != 0)
            return Refuse("not a frame buffer");
        if (fix.type != FB_TYPE_PACKED_PIXELS || fix.visual != FB_VISUAL_TRUECOLOR)
            return Refuse("not a packed true-colour frame buffer");
        // Rounded up to whole bytes: a depth of 15 gives (15 + 7) / 8 = 2.
        bytesPerPixel = int32_t(var.bits_per_pixel + 7) / 8;
        if (bytesPerPixel != 2 && bytesPerPixel != 3 && bytesPerPixel != 4)
            return Refuse("unsupported depth");
        width = int32_t(var.xres);
        height = int32_t(var.yres);
        // A driver may pad its rows, so line_length can be larger than the pixels need but not
        // smaller.
        if (width <= 0 || height <= 0 || fix.line_length < uint32_t(width * bytesPerPixel))
            return Refuse("bad geometry");
        // The visible part starts at the panning offset; it must lie in the map.
        size_t start = size_t(var.yoffset) * fix.line_length + size_t(var.xoffset) * size_t(bytesPerPixel);
        // The last row counts without its padding. At 640 x 480 with 4 bytes, 2560-byte rows and
        // no panning, the end is 479 * 2560 + 2560 = 1228800.
        size_t end = start + size_t(height - 1) * fix.line_length + size_t(width * bytesPerPixel);
        mappedBytes = fix.smem_len;
        if (end > mappedBytes)
            return Refuse("visible area outside the memory");
        mapped = mmap(nullptr, mappedBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (mapped == MAP_FAILED)
            return Refuse("cannot map");
        visible = static_cast<uint8_t*>(mapped) + start;
        format = { var.red.offset, var.red.length, var.green.offset, var.green.length, var.blue.offset, var.blue.length,
            uint32_t(bytesPerPixel) };
        // ConvertRow565 writes only bytesPerPixel bytes, so a channel beyond them would be lost.
        // Offset 16 with length 8 fits 3 bytes (24 of 24 bits) but not 2.
        for (auto [offset, length] : { std::pair(var.red.offset, var.red.length),
                 std::pair(var.green.offset, var.green.length), std::pair(var.blue.offset, var.blue.length) })
            if (offset + length > uint32_t(bytesPerPixel) * 8)
                return Refuse("channel outside the pixel");
        // Two bytes alone do not settle it, since 5-5-5 has them too and needs converting.
        native = bytesPerPixel == 2 && IsNative565(format);
        staging.assign(size_t(width) * size_t(height), 0);
        // On a virtual console the text cursor would blink over the picture.
        int mode = 0;
        // Both calls fail when standard input is not a console; consoleMode then stays -1 and the
        // destructor restores nothing.
        if (ioctl(STDIN_FILENO, KDGETMODE, &mode) == 0 && ioctl(STDIN_FILENO, KDSETMODE, KD_GRAPHICS) == 0)
            consoleMode = mode;
        // No window system here: the pen and the keys come from evdev.
        turn.width = width;
        turn.height = height;
        input = std::make_unique<EvdevInput>(window, width, height, &turn);
        return true;
    }

    const char* Name() const override { return "fbdev"; }

    DisplayMemory Memory() override
    {
        // Rows are packed, width * 2 bytes apart whatever the device's line_length, as the turn
        // and the row steps in EndFrame expect.
        return { reinterpret_cast<uint8_t*>(staging.data()), width, height, 2, width * 2, PixelFormat::Rgb565 };
    }

    // The frame, turned first while the phone is (fitted into the panel,
    // which keeps its shape), is copied row by row, or converted.
    void EndFrame() override
    {
        // While blank, the drawing stays in `staging`; the first EndFrame after unblanking shows
        // it.
        if (blank)
            return;
        const uint16_t* frame = staging.data();
        if (turn.PresentRotation() != 0) {
            // The panel keeps its size at any turn, so this allocates on the first turned frame
            // only.
            panel.resize(staging.size());
            turn.PresentOnPanel(staging.data(), panel.data(), turned);
            frame = panel.data();
        }
        for (int32_t y = 0; y < height; ++y) {
            const uint16_t* row = frame + size_t(y) * size_t(width);
            uint8_t* target = visible + size_t(y) * fix.line_length;
            if (native)
                std::memcpy(target, row, size_t(width) * 2);
            else
                ConvertRow565(row, target, width, format);
        }
    }

    // Touches go back through the same turn (EvdevInput has `turn`).
    void SetRotation(int32_t displayRotation, int32_t drawRotation) override
    {
        turn.displayRotation = displayRotation;
        turn.drawRotation = drawRotation;
    }

    void ClaimButtons(bool claim) override
    {
        if (input)
            input->Claim(claim);
    }

    void SetBlank(bool on) override
    {
        // The flag is set whatever the driver answers, so frames stop even where FBIOBLANK is not
        // supported.
        blank = on;
        ioctl(fd, FBIOBLANK, on ? FB_BLANK_POWERDOWN : FB_BLANK_UNBLANK);
    }

private:
    bool Refuse(const char* why)
    {
        // Returning false lets Open note the reason and leave in one statement.
        NoteDisplayFailure("fbdev: " + path + ": " + why);
        return false;
    }

    uint32_t window;
    std::string path;
    // Declared before `input`, which points to it: members are destroyed in reverse order, so the
    // input goes first.
    FrameTurn turn;
    std::unique_ptr<EvdevInput> input;
    int consoleMode = -1;
    int fd = -1;
    fb_var_screeninfo var {};
    fb_fix_screeninfo fix {};
    void* mapped = MAP_FAILED;
    size_t mappedBytes = 0;
    // Points into `mapped` at the panning offset, and is not released by itself.
    uint8_t* visible = nullptr;
    int32_t width = 0, height = 0, bytesPerPixel = 0;
    PixelLayout format {};
    bool native = false; // 5-6-5 as the frame is: rows copied as they are
    bool blank = false;
    std::vector<uint16_t> staging;
    std::vector<uint16_t> panel, turned; // the turned frame, fitted; and before
};

} // namespace

std::unique_ptr<Display> OpenFrameBufferDisplay(const std::string& path, uint32_t window)
{
    auto display = std::make_unique<FrameBufferDisplay>(window);
    // On refusal the half-opened display is destroyed here, closing its descriptor and mapping.
    if (!display->Open(path))
        return nullptr;
    return display;
}

void FrameBufferSize(const std::string& path, int32_t& width, int32_t& height)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    fb_var_screeninfo var {};
    // Both values are set together or not at all, so a caller's defaults stay a matching pair.
    if (ioctl(fd, FBIOGET_VSCREENINFO, &var) == 0 && var.xres > 0 && var.yres > 0) {
        width = int32_t(var.xres);
        height = int32_t(var.yres);
    }
    close(fd);
}

} // namespace kiv
