#pragma once

#include "player/PlayerListener.h"

// The moves through playList, shaped by "RepeatAlbum", "PlayShuffle" and
// "AlwaysLoadAlbumPic". Each starts its track with the player's paused flag
// as it is, so a paused player stays paused. With an empty playList they
// do nothing.
#include "base/Text.h"

namespace kiv {

void NextTrack();
// More than 2 seconds into a playing track: that track from its start.
void PreviousTrack();
// A random track other than the current one, from the album ("RepeatAlbum")
// or from playList; with a single candidate, that track again.
void ShuffleTrack();
void NextAlbum();

// The track that the end of the current one would start (ShuffleTrack's
// choice with "PlayShuffle" on, else NextTrack's), found without moving:
// nothing is started, listed or redrawn. A shuffle draw made here is kept,
// and the next ShuffleTrack from the same place takes it. Empty with an
// empty playList.
WideString UpcomingTrack();
void PreviousAlbum();

// The play order moves on when the player is done with a track: the next
// track, or a random one with shuffle on.
class PlayOrderPlayerListener final : public PlayerListener {
public:
    void OnTrackFinished() override;
    void OnTrackPlaying() override;
};
extern PlayOrderPlayerListener playOrderPlayerListener;

} // namespace kiv
