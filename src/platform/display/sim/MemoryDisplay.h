#pragma once

#include "platform/display/Display.h"
#include "platform/display/FrameTurn.h"

#include <functional>
#include <vector>

namespace kiv {

// A display in memory: the headless back end and the tests' display. It
// can describe its memory as any phone's driver did (a quarter-turned
// description with a negative x step, padded rows), counts and keeps the
// presented frames, and writes a frame as PNG. Focus follows the window
// calls as on the phone: raising a window that is not in the foreground
// sends it WM_SETFOCUS before the call returns, minimising it WM_KILLFOCUS.
class MemoryDisplay final : public Display {
public:
    // A plain display: steps 2 and 2 x width.
    MemoryDisplay(int32_t width, int32_t height, uint32_t window = 0);
    // Physical memory `width` x `height` with the given row stride in bytes,
    // described turned by a quarter (negative x step) when `turned`.
    MemoryDisplay(int32_t width, int32_t height, int32_t strideBytes, bool turned, uint32_t window = 0);

    const char* Name() const override { return "memory"; }
    DisplayMemory Memory() override { return memory; }
    void BeginFrame() override { ++locks; }
    void EndFrame() override;
    void Show(bool visible) override { shown = visible; }
    void Minimize() override;
    void Raise() override;
    void SetFullScreen(bool on) override { fullScreen = on; }
    void SetBlank(bool on) override { blank = on; }
    void ClaimButtons(bool claim) override { buttonsClaimed = claim; }
    void SetWaitCursor(bool waiting) override { waitCursor = waiting; }
    void SetRotation(int32_t displayRotation, int32_t drawRotation) override;

    // The physical picture, row by row, as 5-6-5 pixels.
    int32_t PhysicalWidth() const { return width; }
    int32_t PhysicalHeight() const { return height; }
    uint16_t PixelAt(int32_t x, int32_t y) const;
    std::vector<uint16_t> Picture() const;
    // The picture as a panel of this size shows it: the frame written,
    // turned to follow the rotation (FrameTurn.h) and fitted.
    std::vector<uint16_t> Presented() const;
    // The last presented frame as PNG, as the panel shows it.
    bool SavePng(const std::string& path) const;
    // A point of the panel (of Presented()) to where the pen reports it.
    void PanelToDisplay(int32_t& x, int32_t& y) const { turn.PanelToDisplay(x, y); }
    const FrameTurn& Turn() const { return turn; }

    int presentCount = 0;
    int locks = 0;
    bool keepFrames = false; // keep a copy of every presented frame
    std::vector<std::vector<uint16_t>> frames;
    std::function<void(MemoryDisplay&)> onFrame; // after each presented frame
    bool shown = false;
    bool focused = false;
    bool fullScreen = false;
    bool blank = false;
    bool buttonsClaimed = false;
    bool waitCursor = false;
    int minimizes = 0; // calls of Minimize

private:
    int32_t width, height, stride;
    uint32_t window;
    std::vector<uint8_t> bytes;
    DisplayMemory memory;
    FrameTurn turn;
};

} // namespace kiv
