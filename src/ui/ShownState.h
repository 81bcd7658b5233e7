#pragma once

#include "base/Text.h"
#include "render/Layout.h"
#include "ui/TouchState.h"
#include "ui/UiState.h"

#include <array>
#include <cstddef>
#include <cstdint>

// What the screen shows, in values cheap enough to copy and compare on every
// UI tick: the screens' own records whole, the layout, and the values of the
// other owners that the compose reads (the play state and position, the
// status bar's values, the toggles and the volume, the art's place). The
// battery's values are among them because the power watcher's thread writes
// them without a message.
//
// Pictures are not compared: a new text or cover picture is made in answer
// to a message, or marked with MarkScreenChanged, and either makes the next
// tick compose.
namespace kiv {

struct ShownState {
    uint8_t view = 0;
    UiState ui;
    TouchState touch;
    LayoutMetrics layout;

    bool suspended = false;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;

    bool paused = false;
    bool trackLoaded = false;
    int32_t positionSeconds = 0;
    int32_t durationSeconds = 0;
    int32_t currentRow = -1;
    size_t shownTracks = 0;

    int32_t musicVolume = 0;
    uint8_t repeatAlbum = 0;
    uint8_t playShuffle = 0;

    bool artLoaded = false;
    int32_t artX = 0, artY = 0, reflectionY = 0;

    bool backSideShown = false;
    int32_t backScroll = 0;
    int32_t backPictureAlbum = -1;
    int32_t centreAlbum = -1;
    int32_t centreAlbumIndex = 0;

    int ringSize = 0;
    int ringHead = -1;
    int ringFirstRow = 0;

    uint8_t batteryPercent = 0;
    uint8_t chargerState = 0;
    uint8_t batteryPulse = 0;
    uint16_t batteryFillColour = 0;
    uint8_t signalBars = 0;
    int32_t networkTextX = 0;
    WideString networkText;
    WideString clockText;
    std::array<uint8_t, 5> statusIcons {};

    bool operator==(const ShownState&) const = default;
};

// The values as they stand now.
ShownState CurrentShownState();

} // namespace kiv
