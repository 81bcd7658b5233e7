#include "library/PlayOrder.h"

#include "base/Log.h"
#include "media/FolderPath.h"
#include "library/LibraryListener.h"
#include "media/NowPlayingArt.h"
#include "player/PlaybackState.h"
#include "player/PlayerHost.h"
#include "library/PlayPosition.h"
#include "platform/clock/Clock.h"
#include "settings/Settings.h"

#include <cstdlib>

namespace kiv {

namespace {

int32_t Count() { return int32_t(libraryLists.playList.size()); }

bool IsPaused() { return playback.paused; }

void Start(bool startPaused)
{
    StartTrack(playPosition.currentTrack, 0, startPaused, CurrentAlbumPlace());
}

void ReloadArt()
{
    LoadNowPlayingArt(ParentFolder(playPosition.currentTrack));
}

void ReloadArtIfAlways()
{
    if (settings.alwaysLoadAlbumPic)
        ReloadArt();
}

void DropPendingStart()
{
    playback.restorePositionPending = false;
}

void ResetDrag()
{
    libraryListeners.Notify(&LibraryListener::OnPlayPositionMoved);
}

// A draw from [0, count) other than `exclude`. Redrawing until the result
// differs never ends with one candidate; drawing from the others and
// stepping over the excluded one gives every other candidate the same odds
// and always ends. With a single candidate it is that one.
int32_t DrawOther(int32_t count, int32_t exclude)
{
    if (count <= 1)
        return 0;
    if (exclude < 0 || exclude >= count)
        return std::rand() % count;
    int32_t r = std::rand() % (count - 1);
    return r >= exclude ? r + 1 : r;
}

void EnteredOtherAlbum(bool startPaused)
{
    Start(startPaused);
    ReloadArt();
    RebuildAlbumTracks(RowChoice::FindCurrent);
    SyncAlbumBrowser();
}

void StepToNextTrack()
{
    const bool startPaused = IsPaused();
    if (playPosition.currentIndex >= Count() - 1) {
        if (settings.repeatAlbum) {
            RewindToAlbumStart();
            Start(startPaused);
            ReloadArtIfAlways();
        } else {
            MoveCurrentTrack(0);
            EnteredOtherAlbum(startPaused);
        }
        return;
    }
    StepCurrentTrack(1);
    if (playPosition.currentRow >= int32_t(playPosition.albumTracks.size())) {
        if (settings.repeatAlbum) {
            RewindToAlbumStart();
            Start(startPaused);
            ReloadArtIfAlways();
        } else {
            EnteredOtherAlbum(startPaused);
        }
        return;
    }
    Start(startPaused);
    ReloadArtIfAlways();
}

void Shuffle()
{
    const bool startPaused = IsPaused();
    std::srand(GetTickCount());
    if (settings.repeatAlbum) {
        const int32_t tracks = int32_t(playPosition.albumTracks.size());
        if (tracks == 0) {
            // The folder no longer lists: nothing to draw from but this track.
            Start(startPaused);
            ReloadArtIfAlways();
            return;
        }
        // The album's first track and r steps on: found through the row's
        // path, which holds also when currentRow is not known.
        MoveToAlbumRow(DrawOther(tracks, playPosition.currentRow));
        Start(startPaused);
        ReloadArtIfAlways();
        return;
    }
    MoveCurrentTrack(DrawOther(Count(), playPosition.currentIndex));
    EnteredOtherAlbum(startPaused);
}

}  // namespace

void NextTrack()
{
    if (libraryLists.playList.empty())
        return;
    DropPendingStart();
    StepToNextTrack();
    ResetDrag();
}

void ShuffleTrack()
{
    if (libraryLists.playList.empty())
        return;
    DropPendingStart();
    Shuffle();
    ResetDrag();
}

void PreviousTrack()
{
    if (libraryLists.playList.empty())
        return;
    DropPendingStart();
    const bool startPaused = IsPaused();
    if (!startPaused) {
        const int32_t position = GetPositionSeconds();
        playback.positionSeconds = position;
        LogDebug("Prev %d", int(position));
        if (position > 2) {
            RestartTrack();
            ResetDrag();
            return;
        }
    }
    if (settings.playShuffle) {
        Shuffle();
    } else if (playPosition.currentIndex > 0) {
        StepCurrentTrack(-1);
        if (playPosition.currentRow < 0) {
            EnteredOtherAlbum(startPaused);
        } else {
            Start(startPaused);
            ReloadArtIfAlways();
        }
    } else {
        MoveCurrentTrack(Count() - 1);
        EnteredOtherAlbum(startPaused);
    }
    ResetDrag();
}

void NextAlbum()
{
    if (libraryLists.playList.empty())
        return;
    const int32_t toLast = int32_t(playPosition.albumTracks.size()) - playPosition.currentRow - 1;
    if (toLast > 0)
        StepCurrentTrack(toLast);
    StepToNextTrack();
    ResetDrag();
}

void PreviousAlbum()
{
    if (libraryLists.playList.empty())
        return;
    const bool startPaused = IsPaused();
    const bool firstAlbum = playPosition.currentRow >= 0 && playPosition.currentRow == playPosition.currentIndex;
    RewindToAlbumStart();
    if (firstAlbum) {
        MoveCurrentTrack(Count() - 1);
        RebuildAlbumTracks(RowChoice::FindCurrent);
        RewindToAlbumStart();
    } else {
        MoveCurrentTrack(playPosition.currentIndex - 1);
        RebuildAlbumTracks(RowChoice::FirstRow);
        const int32_t back = int32_t(playPosition.albumTracks.size()) - 1;
        if (back > 0)
            MoveCurrentTrack(playPosition.currentIndex - back);
    }
    Start(startPaused);
    ReloadArt();
    SyncAlbumBrowser();
    ResetDrag();
}

PlayOrderPlayerListener playOrderPlayerListener;

void PlayOrderPlayerListener::OnTrackFinished()
{
    if (settings.playShuffle)
        ShuffleTrack();
    else
        NextTrack();
}

}  // namespace kiv
