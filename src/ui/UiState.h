#pragma once

#include "render/Image.h"

#include <cstdint>

// The state the screens share: fades, presses, held rows, scroll offsets and
// the list ring. All of it belongs to the main window's thread.
namespace kiv {

// A rectangle in physical pixels, right and bottom exclusive.
struct PixelRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool operator==(const PixelRect&) const = default;
};

struct StatusGlyph {
    uint8_t width;
    uint8_t sourceX;
};

constexpr int kStatusGlyphCount = 8;

// Glyph k of imgStatusIcons: 0 the battery outline, 1-3 the sound modes,
// 4 Bluetooth, 5 Wi-Fi, 6 the Bluetooth audio profile, 7 a data connection.
// Source x 88 and 110 leave one spare column before them, as the strip has it.
constexpr StatusGlyph kStatusGlyphs[kStatusGlyphCount] = {
    { 22, 0 },
    { 22, 23 },
    { 22, 45 },
    { 22, 67 },
    { 15, 88 },
    { 22, 110 },
    { 17, 152 },
    { 18, 170 },
};

struct UiState {
    bool firstShowPending = true;
    bool screenLive = true; // nothing clears it; it only asks for redraws

    bool statusBarShown = true;
    int32_t statusAlpha = 0;
    bool controlsShown = true;
    int32_t controlsAlpha = 0;
    bool detailsShown = false;
    int32_t detailsAlpha = 0; // ceiling 30, not 32

    bool trackListShown = false;
    bool trackListImageValid = false;
    int32_t trackListScroll = 0; // layout units, negative when scrolled up

    // Presses and drags that the touch handling sets and the drawing shows.
    bool playPressed = false;
    bool nextPressed = false;
    bool prevPressed = false;
    bool barLeftPressed = false;
    bool barMiddlePressed = false;
    bool barRightPressed = false;
    bool okPressed = false;
    bool cancelPressed = false;
    bool seekDragging = false;
    int32_t seekKnobX = 0; // the dragged position knob's left edge, layout units
    bool trackRowHeld = false;
    PixelRect trackRowRect;
    bool listRowHeld = false;
    PixelRect listRowRect;
    bool folderRowHeld = false;
    PixelRect folderRowRect;

    // The list screens.
    int32_t listScroll = 0; // layout units, shared by both list screens
    bool listBarShown = true;
    int32_t listBarAlpha = 0;
    uint8_t dialogKind = 0; // 0 none, 3 the quit confirmation
    double tickerX = 30.0; // the version banner's x, layout units

    // Where the knobs were last drawn, for the touch handling's hit tests.
    int32_t volumeKnobPixelX = 0;
    int32_t positionKnobX = 0; // layout units, the knob's left edge

    // Whole, so that the UI tick sees any field that changed (ShownState).
    bool operator==(const UiState&) const = default;
};

extern UiState uiState;

} // namespace kiv
