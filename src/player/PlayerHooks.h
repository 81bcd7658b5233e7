#pragma once

#include "base/Text.h"

#include <cstdint>
#include <functional>

namespace kiv {

// The text pictures the player renders when a track starts or the player
// reports its metadata.
enum class TrackTextPicture { Title, TitleFull, Album, Artist, TrackCount };

// How one of them is laid out: the text renderer's format, whether the text
// wraps in a box, and the box's width relative to the display.
struct TextPictureStyle {
    int32_t format = 0;
    bool boxMode = false;
    int32_t boxAdjust = 0;
};

// The player host's calls into subsystems that are not part of the core
// yet. Start-up wires them; each defaults to doing nothing, so the host runs
// on its own in tests and in a bare build.
struct PlayerHostHooks {
    // 1 on Windows Mobile 5, 2 or more on Windows Mobile 6.
    std::function<uint32_t()> osMinorVersion = [] { return 2u; };

    // Renders the text into the picture in the given style, white on black
    // at textSize, weight 400; an empty text empties the picture.
    std::function<void(TrackTextPicture, const WideString&, TextPictureStyle)> renderTrackText
        = [](TrackTextPicture, const WideString&, TextPictureStyle) {};
    // Recomputes the centred positions of the four track text pictures.
    std::function<void()> centreTrackTexts = [] {};
    // Renders the elapsed and remaining times for a position.
    std::function<void(int32_t)> updateTimeTexts = [](int32_t) {};
};

extern PlayerHostHooks playerHooks;

} // namespace kiv
