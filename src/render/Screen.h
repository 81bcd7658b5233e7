#pragma once

#include "render/Image.h"

#include <cstdint>

namespace kiv {

class Display;

// The one display object: the back buffer every drawing operation writes,
// laid out like the display memory, and the back end that shows it.
struct Screen {
    int32_t xStep = 0;
    int32_t yStep = 0;
    uint8_t* origin270 = nullptr;
    uint8_t* origin90 = nullptr;
    uint16_t* backBuffer = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rawXStep = 0;
    int32_t rawYStep = 0;
    uint8_t backEnd = 0;  // 1 = frame buffer (fbdev), 2 = window (SDL)
    int32_t bufferBytes = 0;
    bool suspended = false;
    int32_t lastError = 0;
    FillBrush* brush = nullptr;
    Display* display = nullptr;
};

extern Screen screen;

}  // namespace kiv
