/*
 * Owns the link between the program's drawing and the device display. InitScreen opens a back end
 * and allocates a plain 16-bit back buffer; drawing goes there, and Present copies it to display
 * memory, pixel by pixel where the display's layout differs. Suspending makes BeginDraw, EndDraw
 * and Present refuse until ResumeScreen, while the buffer stays. CloseScreen releases both the
 * display and the buffer.
 */
#include "render/Screen.h"

#include "render/Layout.h"
#include "render/ScreenWindow.h"

#include "platform/display/Display.h"
#include "platform/system/System.h"

#include <strings.h>

#include <cstring>
#include <new>

namespace kiv {

Screen screen;
namespace {

// Opens one back end and fills in screen only if its memory is usable. A refused display is
// destroyed on return; an accepted one passes to screen as a raw pointer, which ReleaseBackEnd
// deletes.
bool TryBackEnd(Screen& screen, DisplayBackEnd backEnd)
{
    std::unique_ptr<Display> display = OpenDisplay(backEnd, screen.window);
    if (!display)
        return false;
    DisplayMemory memory = display->Memory();
    // Drawing makes 5-6-5 pixels; a driver reporting anything but a 16-bit
    // format is refused, as the phone refused it.
    if (!memory.base || memory.width <= 0 || memory.height <= 0
        || (memory.format != PixelFormat::Rgb565 && memory.format != PixelFormat::Rgb555)) {
        NoteDisplayFailure(std::string(display->Name()) + ": not a 16-bit display");
        return false;
    }
    screen.width = memory.width;
    screen.height = memory.height;
    screen.rawXStep = memory.xStep;
    screen.rawYStep = memory.yStep;
    screen.displayMemory = memory.base;
    screen.backEnd = backEnd;
    screen.display = display.release();
    return true;
}

void ReleaseBackEnd(Screen& screen)
{
    delete screen.display;
    screen.display = nullptr;
}

// Walks the back buffer as height rows of width pixels.
template <typename Visit> void ForEachPixel(Screen& screen, Visit visit)
{
    uint8_t* row = reinterpret_cast<uint8_t*>(screen.backBuffer);
    for (int32_t y = 0; y < screen.height; ++y, row += screen.yStep) {
        uint8_t* pixel = row;
        for (int32_t x = 0; x < screen.width; ++x, pixel += screen.xStep)
            visit(*reinterpret_cast<uint16_t*>(pixel));
    }
}

} // namespace

// Compares the whole name, ignoring case.
bool PrefersFrameBuffer(const char* oemInfo)
{
    static const char* const devices[] = { "TITA100", "VOGU100", "NIKI100", "Kaiser", "Polaris", "P3050" };
    for (const char* device : devices)
        if (strcasecmp(oemInfo, device) == 0)
            return true;
    return false;
}

// Sets the screen up from scratch, closing an open one first. A false return leaves neither
// display nor back buffer, and lastError tells which of the two failed.
bool InitScreen(Screen& screen, uint32_t window, int preferredBackEnd)
{
    if (screen.display || screen.backBuffer)
        CloseScreen(screen);
    screen.window = window;
    ClearDisplayFailures();
    // The listed devices override the caller's choice. Preference 1 tries the frame buffer first
    // and 2 the window, each falling back to the other; any other value opens nothing.
    int preference = PrefersFrameBuffer(OemInfo().c_str()) ? 1 : preferredBackEnd;
    bool opened = false;
    if (preference == 1)
        opened = TryBackEnd(screen, FrameBufferBackEnd) || TryBackEnd(screen, WindowBackEnd);
    else if (preference == 2)
        opened = TryBackEnd(screen, WindowBackEnd) || TryBackEnd(screen, FrameBufferBackEnd);
    if (!opened) {
        // A reason noted by a back end says more, so it is kept.
        if (LastDisplayFailure().empty())
            NoteDisplayFailure("no display back end");
        screen.lastError = ScreenErrorNoBackEnd;
        return false;
    }
    screen.display->ClaimButtons(true);
    screen.display->SetWaitCursor(WaitCursorShown());

    screen.xStep = screen.rawXStep;
    screen.yStep = screen.rawYStep;
    // Counted in 64 bits, because bufferBytes is a 32-bit value. The buffer starts zeroed.
    int64_t bytes = int64_t(screen.width) * screen.height * 2;
    screen.backBuffer = bytes <= INT32_MAX ? new (std::nothrow) uint16_t[size_t(bytes / 2)]() : nullptr;
    if (!screen.backBuffer) {
        screen.display->ClaimButtons(false);
        ReleaseBackEnd(screen);
        screen.lastError = ScreenErrorNoBackBuffer;
        return false;
    }
    screen.bufferBytes = int32_t(bytes);

    // A description turned by a quarter is turned back, so width and height
    // are the physical ones and (0, 0) is the physical first pixel.
    if (screen.xStep < 0) {
        // With width 320, height 240 and steps -480 and 2, the result is 240 x 320 with steps 2
        // and 480, and the base moves back by 480 * 319 bytes. The move needs the old width, so it
        // comes before the swap.
        int32_t oldXStep = screen.xStep;
        screen.xStep = screen.yStep;
        screen.yStep = -oldXStep;
        screen.displayMemory += ptrdiff_t(oldXStep) * (screen.width - 1);
        std::swap(screen.width, screen.height);
    }
    // The back buffer is always one plain block; a display that is not
    // keeps its steps for Present.
    screen.displayXStep = screen.xStep;
    screen.displayYStep = screen.yStep;
    screen.xStep = 2;
    screen.yStep = 2 * screen.width;

    uint8_t* base = reinterpret_cast<uint8_t*>(screen.backBuffer);
    // The last pixel of the first row and the first pixel of the last row.
    screen.origin270 = base + ptrdiff_t(screen.xStep) * (screen.width - 1);
    screen.origin90 = base + ptrdiff_t(screen.yStep) * (screen.height - 1);
    return true;
}

// Only checks for suspension; it locks nothing and prepares nothing.
bool BeginDraw(Screen& screen)
{
    if (screen.suspended) {
        screen.lastError = ScreenErrorSuspended;
        return false;
    }
    return true;
}

bool EndDraw(Screen& screen)
{
    return BeginDraw(screen);
}

// Shows the back buffer. False means suspended, which also sets lastError, or no open display.
bool Present(Screen& screen)
{
    if (screen.suspended) {
        screen.lastError = ScreenErrorSuspended;
        return false;
    }
    if (!screen.display || !screen.backBuffer || !screen.displayMemory)
        return false; // closed, or never set up
    // Only a display laid out exactly like the back buffer can be compared and copied as one
    // block.
    const bool packed = screen.displayXStep == 2 && screen.displayYStep == 2 * screen.width;
    screen.display->SetRotation(layoutMetrics.displayRotation, layoutMetrics.drawRotation);
    if (packed && screen.display->ShowsFrame(screen.backBuffer, size_t(screen.width) * size_t(screen.height)))
        return true; // an idle tick: the same frame is on screen already
    // Writes to display memory stay between BeginFrame and EndFrame.
    screen.display->BeginFrame();
    if (packed) {
        std::memcpy(screen.displayMemory, screen.backBuffer, size_t(screen.bufferBytes));
    } else {
        const uint16_t* source = screen.backBuffer;
        for (int32_t y = 0; y < screen.height; ++y) {
            uint8_t* target = screen.displayMemory + ptrdiff_t(y) * screen.displayYStep;
            for (int32_t x = 0; x < screen.width; ++x, target += screen.displayXStep)
                std::memcpy(target, source++, 2);
        }
    }
    screen.display->EndFrame();
    return true;
}

// Fills both bytes of each pixel with the same value, in the back buffer only; it shows after the
// next Present.
bool ClearScreen(Screen& screen, uint8_t byteValue)
{
    if (screen.backBuffer)
        std::memset(screen.backBuffer, byteValue, size_t(screen.bufferBytes));
    return true;
}

// Darkens the back buffer in place, so each pass works on the result of the one before, and the
// picture is not restored afterwards. Step 8 makes three passes, with 31, 23 and 15.
void FadeOut(Screen& screen, int step)
{
    if (!screen.backBuffer)
        return; // closed or never opened: nothing to darken
    // A step of zero or less would never end the loop.
    if (step < 1)
        step = 1;
    // While suspended these refuse, and the fade changes only the back buffer.
    BeginDraw(screen);
    for (int b = 31; b > 9; b -= step) {
        ForEachPixel(screen, [b](uint16_t& pixel) { pixel = DarkenPixel(pixel, uint32_t(b)); });
        Present(screen);
    }
    EndDraw(screen);
}

// Brings up the picture already in the back buffer. Each level is computed from an untouched copy,
// since darkened pixels cannot be brightened again; step 8 shows levels 8, 16, 24 and 32. If the
// copy cannot be allocated, nothing is shown and the buffer stays as it is.
void FadeIn(Screen& screen, int step)
{
    if (!screen.backBuffer)
        return;
    uint16_t* copy = new (std::nothrow) uint16_t[size_t(screen.bufferBytes) / 2];
    if (!copy)
        return;
    std::memcpy(copy, screen.backBuffer, size_t(screen.bufferBytes));
    if (step < 1)
        step = 1;
    BeginDraw(screen);
    for (int b = 8; b <= 32; b += step) {
        const uint16_t* from = copy;
        // The copy is read straight through, which works because the walk goes row by row over a
        // buffer without gaps.
        ForEachPixel(screen, [&](uint16_t& pixel) { pixel = DarkenPixel(*from++, uint32_t(b)); });
        Present(screen);
    }
    EndDraw(screen);
    delete[] copy;
}

// Gives the buttons back but keeps display and back buffer, so resuming needs no new setup.
bool SuspendScreen(Screen& screen)
{
    if (screen.display)
        screen.display->ClaimButtons(false);
    screen.suspended = true;
    return true;
}

// Takes the buttons again and lets drawing through; nothing is redrawn here.
bool ResumeScreen(Screen& screen)
{
    if (screen.display)
        screen.display->ClaimButtons(true);
    screen.suspended = false;
    return true;
}

// The buttons go back while the display still exists. Clearing the pointers makes a second call
// harmless and lets Present and the fades see that the screen is closed.
bool CloseScreen(Screen& screen)
{
    if (screen.display)
        screen.display->ClaimButtons(false);
    ReleaseBackEnd(screen);
    delete[] screen.backBuffer;
    screen.backBuffer = nullptr;
    screen.displayMemory = nullptr;
    screen.origin90 = nullptr;
    screen.origin270 = nullptr;
    return true;
}

int QueryDisplayRotation()
{
    return CurrentDisplayRotation() & 0xFF;
}

// Values 0 and 2 keep width and height as they are; others swap them, which RenderText uses to
// size a display-wide box.
bool DisplayQuarterTurned()
{
    const int rotation = QueryDisplayRotation();
    return rotation != 0 && rotation != 2;
}

} // namespace kiv
