#include "app/MprisBridge.h"

#include "app/Commands.h"
#include "library/PlayPosition.h"
#include "media/ArtListener.h"
#include "media/TrackInfo.h"
#include "player/PlayerListener.h"
#include "platform/classes/WindowClasses.h"
#include "platform/mpris/Mpris.h"
#include "platform/window/MessageLoop.h"
#include "player/PlaybackState.h"
#include "player/PlayerHost.h"
#include "settings/Settings.h"

namespace kiv {
namespace {

// On the service's thread: only posts, like every other program.
void OnMprisRequest(MprisRequest request, int64_t argument)
{
    switch (request) {
    case MprisRequest::PlayPause:
        PostMessage(MainWindowId, WM_COMMAND, CommandPlayPause, 0);
        break;
    case MprisRequest::Next:
        PostMessage(MainWindowId, WM_COMMAND, CommandNext, 0);
        break;
    case MprisRequest::Previous:
        PostMessage(MainWindowId, WM_COMMAND, CommandPrevious, 0);
        break;
    case MprisRequest::Seek:
        PostMessage(MainWindowId, WM_COMMAND, CommandSeek, LParam(argument));
        break;
    case MprisRequest::Volume:
        PostMessage(MainWindowId, WM_COMMAND, CommandSetVolume, LParam(argument));
        PostMessage(MainWindowId, WM_COMMAND, CommandSaveVolume, 0);
        break;
    case MprisRequest::Raise:
        PostMessage(MainWindowId, KIV_RAISE, 0, 0);
        break;
    case MprisRequest::Quit:
        PostMessage(MainWindowId, WM_CLOSE, 0, 0);
        break;
    }
}

// What the tags of the current track said, as the now-playing screen was
// given them, and the picture it shows.
TrackInfo currentTexts;
WideString currentArtPath;

} // namespace

MprisTrackListener mprisTrackListener;

void MprisTrackListener::OnTrackText(TrackTextPicture which, const WideString& text, TextPictureStyle)
{
    if (which == TrackTextPicture::Title)
        currentTexts.title = text;
    else if (which == TrackTextPicture::Album)
        currentTexts.album = text;
    else if (which == TrackTextPicture::Artist)
        currentTexts.artist = text;
}

void MprisTrackListener::OnNowPlayingArtLoaded(const WideString&, const WideString& picture)
{
    currentArtPath = picture;
}

void StartMprisBridge()
{
    StartMpris(OnMprisRequest);
    PublishPlayerState();
}

void StopMprisBridge()
{
    StopMpris();
}

void PublishPlayerState()
{
    MprisSnapshot snapshot;
    if (playback.trackLoaded) {
        snapshot.path = playPosition.currentTrack;
        snapshot.title = currentTexts.title;
        snapshot.artist = currentTexts.artist;
        snapshot.album = currentTexts.album;
        snapshot.artPath = currentArtPath;
        snapshot.status = playback.paused ? MprisStatus::Paused : MprisStatus::Playing;
        snapshot.lengthUs = int64_t(playback.durationSeconds > 0 ? playback.durationSeconds : 0) * 1000000;
        snapshot.positionUs = int64_t(playback.positionSeconds > 0 ? playback.positionSeconds : 0) * 1000000;
        snapshot.canGoNext = snapshot.canGoPrevious = true;
    }
    snapshot.volume = GetVolume();
    snapshot.repeatAlbum = settings.repeatAlbum != 0;
    snapshot.shuffle = settings.playShuffle != 0;
    PublishMprisState(snapshot);
}

} // namespace kiv
