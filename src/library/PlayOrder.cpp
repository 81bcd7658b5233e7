/*
 * Carries out the next, previous, album and shuffle moves and works out ahead which track comes
 * next. A move changes playPosition, starts the player from it and then notifies the listeners;
 * with an empty playList nothing happens. UpcomingTrack applies the same rules without moving, and
 * shares its random draw with Shuffle through shuffleDraw, so the track foretold is the one later
 * played. The player's events drive the cycle: a playing track has the next one queued, and a
 * finished one causes the move.
 */
#include "library/PlayOrder.h"

#include "base/Log.h"
#include "library/LibraryListener.h"
#include "library/PlayPosition.h"
#include "library/UpcomingTrack.h"
#include "media/FolderPath.h"
#include "media/NowPlayingArt.h"
#include "platform/clock/Clock.h"
#include "player/PlaybackState.h"
#include "player/PlayerHost.h"
#include "settings/Settings.h"

#include <algorithm>
#include <cstdlib>

namespace kiv {

namespace {

int32_t Count()
{
    return int32_t(libraryLists.playList.size());
}

bool IsPaused()
{
    return playback.paused;
}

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
    // There is nothing in range to exclude, as with a row that is not known, so every candidate
    // may come up.
    if (exclude < 0 || exclude >= count)
        return std::rand() % count;
    // With count 5 and exclude 2, r is 0 to 3: 0 and 1 stay, while 2 and 3 become 3 and 4.
    int32_t r = std::rand() % (count - 1);
    return r >= exclude ? r + 1 : r;
}

// A shuffle draw made ahead, for the place it was made from.
struct ShuffleDraw {
    // Cleared when Shuffle uses the draw.
    bool valid = false;
    WideString fromTrack;
    int32_t fromIndex = 0;
    int32_t fromRow = 0;
    bool repeatAlbum = false;
    int32_t candidates = 0;
    // A row of albumTracks when repeatAlbum is set, else an index into playList.
    int32_t drawn = 0;
};
ShuffleDraw shuffleDraw;

int32_t ShuffleCandidates()
{
    return settings.repeatAlbum ? int32_t(playPosition.albumTracks.size()) : Count();
}

bool DrawFitsHere()
{
    // A change of place, mode or number of candidates makes the draw stale: it could index the
    // wrong list or land on the current track.
    return shuffleDraw.valid && shuffleDraw.fromTrack == playPosition.currentTrack
        && shuffleDraw.fromIndex == playPosition.currentIndex && shuffleDraw.fromRow == playPosition.currentRow
        && shuffleDraw.repeatAlbum == (settings.repeatAlbum != 0) && shuffleDraw.candidates == ShuffleCandidates();
}

// The draw for a shuffle from here: the one made ahead if it was made
// here, else a new one.
int32_t DrawShuffle()
{
    if (DrawFitsHere())
        return shuffleDraw.drawn;
    std::srand(GetTickCount());
    const int32_t candidates = ShuffleCandidates();
    const int32_t exclude = settings.repeatAlbum ? playPosition.currentRow : playPosition.currentIndex;
    // Stored as well as returned, so that a look ahead and the shuffle that follows it from the
    // same place agree.
    shuffleDraw = { true, playPosition.currentTrack, playPosition.currentIndex, playPosition.currentRow,
        settings.repeatAlbum != 0, candidates, DrawOther(candidates, exclude) };
    return shuffleDraw.drawn;
}

void EnteredOtherAlbum(bool startPaused)
{
    // Call this only after the current track has moved, since the start, the art and the rows all
    // follow the new position.
    Start(startPaused);
    ReloadArt();
    RebuildAlbumTracks(RowChoice::FindCurrent);
    SyncAlbumBrowser();
}

void StepToNextTrack()
{
    // Read before the new start, so that a paused player stays paused on the next track.
    const bool startPaused = IsPaused();
    // At the list's end, repeatAlbum goes back to the album's first track; otherwise play wraps to
    // the first track of all.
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
    // The step has left the album: with 12 rows, row 11 became 12. Index and row moved together,
    // so rewinding by the row still reaches this album's start.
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
    const int32_t drawn = DrawShuffle();
    // Without this, a later shuffle from the same place would repeat the draw.
    shuffleDraw.valid = false;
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
        MoveToAlbumRow(drawn);
        Start(startPaused);
        ReloadArtIfAlways();
        return;
    }
    MoveCurrentTrack(drawn);
    EnteredOtherAlbum(startPaused);
}

// Where StepToNextTrack would go, by the same rules, on copies.
WideString TrackAfterCurrent()
{
    // The clamp keeps a row that no longer fits from indexing outside playList. It needs a list
    // that is not empty, which UpcomingTrack checks first.
    auto at = [](int32_t index) {
        return WideString(libraryLists.playList[size_t(std::clamp(index, int32_t(0), Count() - 1))]);
    };
    // RewindToAlbumStart from (index, row); a row not known stays put.
    auto albumStart = [&](int32_t index, int32_t row) { return row < 0 ? at(index) : at(index - row); };
    if (playPosition.currentIndex >= Count() - 1)
        return settings.repeatAlbum ? albumStart(playPosition.currentIndex, playPosition.currentRow) : at(0);
    // From index 7 and row 2 of a three-track album this gives 8 and 3; with repeatAlbum the
    // answer is 8 - 3 = 5, the album's first track.
    const int32_t index = playPosition.currentIndex + 1;
    const int32_t row = playPosition.currentRow + 1;
    if (row >= int32_t(playPosition.albumTracks.size()) && settings.repeatAlbum)
        return albumStart(index, row);
    return at(index);
}

WideString ShuffledAfterCurrent()
{
    // May make a new draw, which stays in shuffleDraw for Shuffle to pick up.
    const int32_t drawn = DrawShuffle();
    if (!settings.repeatAlbum)
        return WideString(libraryLists.playList[size_t(std::clamp(drawn, int32_t(0), Count() - 1))]);
    if (playPosition.albumTracks.empty())
        return playPosition.currentTrack;
    // MoveToAlbumRow's choice, by its own rule.
    const int32_t found = AlbumRowIndex(std::clamp(drawn, int32_t(0), int32_t(playPosition.albumTracks.size()) - 1));
    return found >= 0 ? WideString(libraryLists.playList[size_t(found)]) : playPosition.currentTrack;
}

} // namespace

WideString UpcomingTrack()
{
    if (libraryLists.playList.empty())
        return {};
    return settings.playShuffle ? ShuffledAfterCurrent() : TrackAfterCurrent();
}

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
    // While playing, a position of 3 seconds or more restarts the track, and 2 or less goes back.
    // A paused player skips this test and always moves.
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
    // No list of played tracks is kept, so going back under shuffle is a draw like any other.
    if (settings.playShuffle) {
        Shuffle();
    } else if (playPosition.currentIndex > 0) {
        StepCurrentTrack(-1);
        // A row below 0 means the step passed the album's first track, so art and rows must
        // follow.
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
    // Moves to the album's last row, so that the step after it crosses the album's end: with 10
    // rows and row 3, toLast is 6.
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
    // Index minus row is where the album starts, so equal numbers mean it starts at 0. A row not
    // known counts as not the first album.
    const bool firstAlbum = playPosition.currentRow >= 0 && playPosition.currentRow == playPosition.currentIndex;
    RewindToAlbumStart();
    if (firstAlbum) {
        MoveCurrentTrack(Count() - 1);
        // Finds the last track's row in its own album, which the rewind after it counts back from.
        RebuildAlbumTracks(RowChoice::FindCurrent);
        RewindToAlbumStart();
    } else {
        // The track before this album's start is the last one of the album before.
        MoveCurrentTrack(playPosition.currentIndex - 1);
        RebuildAlbumTracks(RowChoice::FirstRow);
        // An album's tracks lie together in playList, so with 8 tracks, 7 back from the last is
        // the first.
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

void PlayOrderPlayerListener::OnTrackPlaying()
{
    QueueUpcomingTrack();
}

void PlayOrderPlayerListener::OnTrackFinished()
{
    // UpcomingTrack makes its choice by this same setting, so both must change together.
    if (settings.playShuffle)
        ShuffleTrack();
    else
        NextTrack();
}

} // namespace kiv
