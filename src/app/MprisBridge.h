#pragma once

#include "media/ArtListener.h"
#include "player/PlayerListener.h"

// The player as an MPRIS2 media player: the service's requests become the
// commands other programs post, and the main thread publishes its state.
namespace kiv {

// The texts and the picture of the current track, as the screens get them.
class MprisTrackListener final : public PlayerListener, public ArtListener {
public:
    void OnTrackText(TrackTextPicture which, const WideString& text, TextPictureStyle style) override;
    void OnNowPlayingArtLoaded(const WideString& folder, const WideString& picture) override;
};
extern MprisTrackListener mprisTrackListener;

void StartMprisBridge();
void StopMprisBridge();
// Main thread: the current playback state to the bus (cheap when nothing
// changed). Called after commands, keys and the position and clock ticks.
void PublishPlayerState();

} // namespace kiv
