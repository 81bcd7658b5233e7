#pragma once

#include "render/Image.h"

#include <cstdint>

namespace kiv {

class Display;

// Numbers kept in Screen::lastError.
enum ScreenError : int32_t {
    ScreenErrorNoBackEnd = 100, // neither back end opened
    ScreenErrorNoBackBuffer = 102, // the back buffer could not be allocated
    ScreenErrorSuspended = 105, // refused while suspended
    ScreenErrorNullBrush = 113, // SelectBrush got no brush
};

// The one display object: the back buffer every drawing operation writes,
// laid out like the display memory, and the back end that shows it.
//
// Pixel (x, y) of the back buffer is at backBuffer + x * xStep + y * yStep
// (in bytes), with xStep 2 and yStep 2 * width: a display whose memory is
// laid out otherwise (a negative y step, padded rows) keeps its own steps in
// displayXStep/displayYStep and Present converts.
struct Screen {
    int32_t xStep = 0;
    int32_t yStep = 0;
    uint8_t* origin270 = nullptr; // logical (0, 0) under a 270-degree drawing rotation
    uint8_t* origin90 = nullptr; // logical (0, 0) under a 90-degree drawing rotation
    uint16_t* backBuffer = nullptr;
    uint8_t* displayMemory = nullptr; // the display's pixel (0, 0), after normalisation
    int32_t width = 0;
    int32_t height = 0;
    int32_t rawXStep = 0;
    int32_t rawYStep = 0;
    uint8_t backEnd = 0; // 1 = frame buffer (fbdev), 2 = window (SDL)
    int32_t bufferBytes = 0;
    bool suspended = false;
    uint32_t window = 0;
    int32_t lastError = 0;
    FillBrush* brush = nullptr;
    Display* display = nullptr;
    int32_t displayXStep = 0;
    int32_t displayYStep = 0;
    // Counted by every Present that was not refused: the UI tick tells from
    // it that someone else (an animation, the wait indication, a fade) put
    // a frame of its own on the display.
    uint32_t presentCount = 0;
};

extern Screen screen;

// Opens a back end (preferredBackEnd 1: frame buffer first, 2: window
// first; some devices force 1), claims the buttons and allocates the back
// buffer. False with lastError 100 or 102.
bool InitScreen(Screen& screen, uint32_t window, int preferredBackEnd);
// False with lastError 105 while suspended; nothing else.
bool BeginDraw(Screen& screen);
bool EndDraw(Screen& screen);
// Copies the back buffer to the display; false with 105 while suspended.
bool Present(Screen& screen);
// Every byte of the back buffer := byteValue (0 black, 255 white).
bool ClearScreen(Screen& screen, uint8_t byteValue);
// Darkens the frame to nearly black, presenting each step (step < 1 is 1).
void FadeOut(Screen& screen, int step);
// Brightens the current frame from dark, presenting each step.
void FadeIn(Screen& screen, int step);
bool SuspendScreen(Screen& screen);
bool ResumeScreen(Screen& screen);
// Releases the buttons, the back end and the back buffer.
bool CloseScreen(Screen& screen);
// The display's orientation code: 0, 1 (90), 2 (180) or 4 (270 degrees).
int QueryDisplayRotation();
// True when the display is turned by a quarter (neither 0 nor 2): text and
// decode boxes of 0 x 0 then take the display's turned size.
bool DisplayQuarterTurned();

// The 5-6-5 pixel darkened by factor/32 with the packed multiply of the fades.
constexpr uint16_t DarkenPixel(uint16_t pixel, uint32_t factor)
{
    uint32_t spread = (uint32_t(pixel) | uint32_t(pixel) << 16) & 0x07E0F81Fu;
    uint32_t r = ((spread * factor) >> 5) & 0x07E0F81Fu;
    return uint16_t(r | r >> 16);
}

// Whether the device's model name makes the frame buffer the first choice.
bool PrefersFrameBuffer(const char* oemInfo);

} // namespace kiv
