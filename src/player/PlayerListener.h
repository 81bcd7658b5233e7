#pragma once

#include "base/Listeners.h"
#include "base/Text.h"

#include <cstdint>

// What the player host tells the parts above it: the screens render the
// track's texts, MPRIS publishes them, and the library moves on when a
// track is over. Every event has a do-nothing default.
namespace kiv {

// The text pictures the player fills when a track starts or the player
// reports its metadata.
enum class TrackTextPicture { Title, TitleFull, Album, Artist, TrackCount };

// How one of them is laid out: the text renderer's format, whether the text
// wraps in a box, and the box's width relative to the display.
struct TextPictureStyle {
    int32_t format = 0;
    bool boxMode = false;
    int32_t boxAdjust = 0;
};

class PlayerListener {
public:
    virtual ~PlayerListener() = default;
    // A text of the current track, to be drawn white on black at textSize,
    // weight 400; an empty text empties its picture.
    virtual void OnTrackText(TrackTextPicture which, const WideString& text, TextPictureStyle style)
    {
        (void)which;
        (void)text;
        (void)style;
    }
    // A track was opened and, unless startPaused, is playing.
    virtual void OnTrackStarted(const WideString& path, int32_t startSeconds, bool startPaused)
    {
        (void)path;
        (void)startSeconds;
        (void)startPaused;
    }
    // The current track plays again from its start.
    virtual void OnTrackRestarted() { }
    // The track texts changed: their centred positions are due again.
    virtual void OnTrackTextsChanged() { }
    // The elapsed and remaining times are due for this position.
    virtual void OnTimeShown(int32_t seconds) { (void)seconds; }
    // The track is over (ended, failed, or skipped after a short play): the
    // play order moves on.
    virtual void OnTrackFinished() { }
    // The engine has opened the current track or plays it: the move that
    // started it is complete, and what follows it can be queued.
    virtual void OnTrackPlaying() { }
};

extern ListenerList<PlayerListener> playerListeners;

} // namespace kiv
