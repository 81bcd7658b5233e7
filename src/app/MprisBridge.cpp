#include "app/MprisBridge.h"

#include "app/CommandQueue.h"
#include "app/Commands.h"
#include "app/PlayCommands.h"
#include "library/PlayPosition.h"
#include "media/ArtListener.h"
#include "media/TrackInfo.h"
#include "platform/classes/WindowClasses.h"
#include "platform/mpris/Mpris.h"
#include "platform/window/MessageLoop.h"
#include "player/PlaybackState.h"
#include "player/PlayerHost.h"
#include "player/PlayerListener.h"
#include "settings/Settings.h"

namespace kiv {
namespace {

// On the service's thread: only queues and posts, like every other program.
bool OnMprisRequest(MprisRequest request, int64_t argument, const std::string& path)
{
    switch (request) {
    case MprisRequest::PlayPause:
        QueuePlayRequest(PlayRequest::Toggle);
        break;
    case MprisRequest::Play:
        QueuePlayRequest(PlayRequest::Play);
        break;
    case MprisRequest::Pause:
        QueuePlayRequest(PlayRequest::Pause);
        break;
    case MprisRequest::Next:
        QueueTrackStep(1);
        break;
    case MprisRequest::Previous:
        QueueTrackStep(-1);
        break;
    case MprisRequest::Seek:
        QueueSeekUs(argument);
        break;
    case MprisRequest::SeekBy:
        QueueSeekByUs(argument);
        break;
    case MprisRequest::Volume:
        QueueVolume(int32_t(argument));
        break;
    case MprisRequest::Shuffle:
        QueueShuffle(argument != 0);
        break;
    case MprisRequest::Loop:
        QueueRepeatAlbum(argument != 0);
        break;
    case MprisRequest::OpenUri:
        if (!IsOpenablePath(path))
            return false;
        QueueOpenPath(path);
        break;
    case MprisRequest::Raise:
        PostMessage(MainWindowId, KIV_RAISE, 0, 0);
        break;
    case MprisRequest::Quit:
        PostMessage(MainWindowId, WM_CLOSE, 0, 0);
        break;
    }
    return true;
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
    // The art is decoded off the main thread and may come after the track's
    // start was published: the desktop hears of it when it arrives.
    const bool changed = picture != currentArtPath;
    currentArtPath = picture;
    if (changed)
        PublishPlayerState();
}

void StartMprisBridge()
{
    StartMpris(OnMprisRequest, GetPositionUs);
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
        // The engine's own figures once it has them: whole seconds would
        // make a progress bar jump.
        int64_t lengthUs = GetDurationUs();
        snapshot.lengthUs
            = lengthUs > 0 ? lengthUs : int64_t(playback.durationSeconds > 0 ? playback.durationSeconds : 0) * 1000000;
        int64_t positionUs = GetPositionUs();
        snapshot.positionUs = positionUs >= 0
            ? positionUs
            : int64_t(playback.positionSeconds > 0 ? playback.positionSeconds : 0) * 1000000;
        snapshot.seekNumber = playback.seekNumber;
        snapshot.canGoNext = snapshot.canGoPrevious = true;
    }
    snapshot.canPlay = CanPlay();
    snapshot.volume = GetVolume();
    snapshot.repeatAlbum = settings.repeatAlbum != 0;
    snapshot.shuffle = settings.playShuffle != 0;
    PublishMprisState(snapshot);
}

} // namespace kiv
