#pragma once

#include "library/LibraryLists.h"
#include "player/PlayerHost.h"

#include <cstdint>

// Where playback stands in playList. Every move keeps currentIndex -
// currentRow at the index of the current album's first track, with
// albumTracks listing that album's tracks in playList's order; currentRow
// is -1 when the current track is not in its folder's listing.
namespace kiv {

struct PlayPosition {
    WideString currentTrack; // the path of the track playing or last started; empty before any
    int32_t currentIndex = 0; // its index in playList
    PathList albumTracks; // the tracks of its folder, sorted
    int32_t currentRow = -1; // its row in albumTracks, or -1
    int32_t playingAlbumIndex = 0; // the album the album browser last took as the playing one
};
extern PlayPosition playPosition;

// The current track's row and its album's track count, as the player shows them.
AlbumPlace CurrentAlbumPlace();

// Back to the first track of the current album.
void RewindToAlbumStart();

// albumTracks listed anew from the current track's folder; currentRow is
// found by path (atFirstRow: taken as 0).
enum class RowChoice : uint8_t { FindCurrent, FirstRow };
void RebuildAlbumTracks(RowChoice rowChoice);

// When the album browser shows, it is brought to the current track's album.
void SyncAlbumBrowser();

// Moves currentTrack and currentIndex to an index of playList (kept inside
// it); currentRow follows by the same step.
void StepCurrentTrack(int32_t delta);
// Moves to an index without touching currentRow.
void MoveCurrentTrack(int32_t index);

// Moves to a row of albumTracks: by the step the invariant gives when the
// path there is the row's, else to wherever playList holds the row's path
// (currentRow unknown, or the folder changed since the scan). False, and
// nothing moves, when the row or its path is not there.
bool MoveToAlbumRow(int32_t row);
// The index of playList that MoveToAlbumRow(row) moves to, or -1; moves
// nothing. Found by the step when it holds, so only a changed folder costs
// a search of the whole list.
int32_t AlbumRowIndex(int32_t row);

// The index of path in the list, equal in any case (an exact match
// preferred), or -1.
int32_t FindPath(const PathList& list, WideView path);
int32_t FindPath(const SharedPathList& list, WideView path);

// The play position before any track has started.
void ResetPlayPosition();

} // namespace kiv
