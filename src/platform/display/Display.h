#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// A display the Screen presents to. A back end describes its memory as the
// phone's display drivers did (where pixel (0, 0) is, the byte steps to the
// next pixel and row, the size) and shows what was written there when a
// frame ends. Memory that is not the real display's (an SDL texture, a 32-bit
// or padded frame buffer) is a staging block of 5-6-5 pixels that EndFrame
// converts and shows.
namespace kiv {

enum class PixelFormat : uint8_t { Rgb565 = 1, Rgb555 = 2, Other = 0 };

struct DisplayMemory {
    uint8_t* base = nullptr; // pixel (0, 0) as the back end reports it
    int32_t width = 0;
    int32_t height = 0;
    int32_t xStep = 0; // bytes to the next pixel of a row; negative: turned a quarter
    int32_t yStep = 0; // bytes to the next row
    PixelFormat format = PixelFormat::Rgb565;
};

class Display {
public:
    virtual ~Display() = default;

    virtual const char* Name() const = 0;
    virtual DisplayMemory Memory() = 0;
    // Around every copy into Memory(): lock, then show the finished frame.
    virtual void BeginFrame() { }
    virtual void EndFrame() = 0;
    // True when the display already shows exactly these pixels (a frame of
    // its own size, rows packed), so presenting them again can be skipped
    // as a whole. Back ends that keep no copy of what they show say false.
    virtual bool ShowsFrame(const uint16_t* pixels, size_t count) const
    {
        (void)pixels;
        (void)count;
        return false;
    }

    // Before each frame is presented: the display's rotation and the
    // drawing rotation the frame was drawn with. A back end turns what it
    // presents to follow them, and pen points back (FrameTurn.h).
    virtual void SetRotation(int32_t displayRotation, int32_t drawRotation)
    {
        (void)displayRotation;
        (void)drawRotation;
    }

    // The window-system side, for the back ends that have one. On the others
    // the program counts as shown and in the foreground once raised. As on
    // the phone, raising a window without the focus sends it WM_SETFOCUS
    // before Raise returns, and minimising the focused one WM_KILLFOCUS; the
    // desktop's later word on the same change is not passed on again.
    virtual void Show(bool visible) { (void)visible; }
    virtual void Minimize() { }
    virtual void Raise() { }
    virtual void SetFullScreen(bool fullScreen) { (void)fullScreen; }
    // Blank the picture (display off) or show it again.
    virtual void SetBlank(bool blank) { (void)blank; }
    // Hardware buttons go to the program while claimed.
    virtual void ClaimButtons(bool claim) { (void)claim; }
    // The pointer shows that the program is busy (a scan runs), or is the
    // arrow again.
    virtual void SetWaitCursor(bool waiting) { (void)waiting; }
};

// Which back end the Screen asks for: the phone's numbering.
enum DisplayBackEnd : uint8_t { FrameBufferBackEnd = 1, WindowBackEnd = 2 };

// What the command line says about the display; read by the back ends.
struct DisplayOptions {
    int32_t width = 480; // the simulated display of the window back end
    int32_t height = 640;
    bool sizeGiven = false; // --display was given
    int32_t rotation = 0; // reported rotation, 0, 1, 2 or 4
    bool rotationGiven = false;
    bool fullScreen = false;
    bool headless = false;
    std::string frameBufferPath = "/dev/fb0";
};
DisplayOptions& GetDisplayOptions();

// Opens the back end of that number, or null. The default opens fbdev for
// 1 and an SDL window for 2; --headless and tests install their own.
using DisplayOpener = std::function<std::unique_ptr<Display>(DisplayBackEnd backEnd, uint32_t window)>;
std::unique_ptr<Display> OpenDisplay(DisplayBackEnd backEnd, uint32_t window);
void SetDisplayOpener(DisplayOpener opener); // empty restores the default

// Why the back ends asked for since the last ClearDisplayFailures refused
// to open ("SDL: ...; fbdev: ..."), for the start-up's error line and box.
// The reasons go to the log too while logging is on.
std::string LastDisplayFailure();
void ClearDisplayFailures();
void NoteDisplayFailure(const std::string& reason);

// The size of the display in its current mode, for the window to be made
// before a back end opens: the --display size for a window, or the frame
// buffer's size when the program will run on one.
void CurrentDisplaySize(int32_t& width, int32_t& height);
// The rotation the display reports (0, 1, 2, 4): the one the orientation
// sensor reported last, else --rotate, else the frame buffer console's
// rotation, else 0.
int32_t CurrentDisplayRotation();
// From any thread: the orientation sensor's word (a code as above).
void ReportDisplayRotation(int32_t rotation);

} // namespace kiv
