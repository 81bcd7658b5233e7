/*
 * Keeps playback's place in playList and the row in the album listing in step. Moves of the index
 * end in MoveCurrentTrack, which clamps it and takes the path from playList; StepCurrentTrack and
 * MoveToAlbumRow add the row to that. A move that leaves the album needs RebuildAlbumTracks
 * afterwards, since the move itself does not relist the folder. The state is the global
 * playPosition, and its index means something only against the present libraryLists.playList.
 */
#include "library/PlayPosition.h"

#include "base/ViewMode.h"
#include "library/CompareNames.h"
#include "library/LibraryListener.h"
#include "library/ScanLibrary.h"
#include "media/AlbumRing.h"
#include "media/FolderPath.h"

#include <algorithm>

namespace kiv {

PlayPosition playPosition;

namespace {

template <typename List> int32_t FindPathIn(const List& list, WideView path)
{
    // An exact match first: two names differing only in case are two files
    // here.
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == path)
            return int32_t(i);
    }
    for (size_t i = 0; i < list.size(); ++i) {
        if (EqualNamesIgnoringCase(list[i], path))
            return int32_t(i);
    }
    return -1;
}

} // namespace

int32_t FindPath(const PathList& list, WideView path)
{
    return FindPathIn(list, path);
}

int32_t FindPath(const SharedPathList& list, WideView path)
{
    return FindPathIn(list, path);
}

void MoveCurrentTrack(int32_t index)
{
    // Besides having nothing to move to, an empty list would give std::clamp an upper bound of -1
    // below its lower bound of 0, which is undefined. With 10 tracks, index 12 becomes 9 and -1
    // becomes 0.
    if (libraryLists.playList.empty())
        return;
    playPosition.currentIndex = std::clamp(index, int32_t(0), int32_t(libraryLists.playList.size()) - 1);
    playPosition.currentTrack = libraryLists.playList[size_t(playPosition.currentIndex)];
}

void StepCurrentTrack(int32_t delta)
{
    if (libraryLists.playList.empty())
        return;
    const int32_t from = playPosition.currentIndex;
    MoveCurrentTrack(from + delta);
    // A step the list's ends cut short moves the row no further either.
    playPosition.currentRow += playPosition.currentIndex - from;
}

int32_t AlbumRowIndex(int32_t row)
{
    if (row < 0 || row >= int32_t(playPosition.albumTracks.size()) || libraryLists.playList.empty())
        return -1;
    const WideString& path = playPosition.albumTracks[size_t(row)];
    if (playPosition.currentRow >= 0) {
        // With currentIndex 12 at row 2, the album starts at index 10, so row 5 is tried at 15.
        // The path comparison then catches a listing that no longer matches playList.
        const int32_t stepped = playPosition.currentIndex + row - playPosition.currentRow;
        if (stepped >= 0 && stepped < int32_t(libraryLists.playList.size())
            && EqualNamesIgnoringCase(libraryLists.playList[size_t(stepped)], path))
            return stepped;
    }
    return FindPath(libraryLists.playList, path);
}

bool MoveToAlbumRow(int32_t row)
{
    const int32_t target = AlbumRowIndex(row);
    if (target < 0)
        return false;
    MoveCurrentTrack(target);
    playPosition.currentRow = row;
    return true;
}

void RewindToAlbumStart()
{
    // Not in the listing: where the album starts is not known, so stay.
    if (playPosition.currentRow < 0)
        return;
    StepCurrentTrack(-playPosition.currentRow);
    playPosition.currentRow = 0;
}

void RebuildAlbumTracks(RowChoice rowChoice)
{
    // ListTrackFiles appends, so the old album has to go first. The row is looked up only after
    // sorting, as the sort decides it.
    playPosition.albumTracks.clear();
    ListTrackFiles(ParentFolder(playPosition.currentTrack), playPosition.albumTracks);
    SortNames(playPosition.albumTracks);
    if (rowChoice == RowChoice::FirstRow) {
        playPosition.currentRow = 0;
    } else {
        playPosition.currentRow = FindPath(playPosition.albumTracks, playPosition.currentTrack);
    }
    // Listeners get a row counted from 1; a track missing from the listing (-1) shows as 0.
    const int shownRow = rowChoice == RowChoice::FirstRow ? 1 : playPosition.currentRow + 1;
    libraryListeners.Notify(&LibraryListener::OnAlbumTracksRebuilt, shownRow, int(playPosition.albumTracks.size()));
}

void SyncAlbumBrowser()
{
    if (viewMode != AlbumBrowser)
        return;
    // The browser turns to the album and centres it.
    libraryListeners.Notify(&LibraryListener::OnCurrentAlbumChanged, playPosition.currentTrack);
    playPosition.playingAlbumIndex = centreAlbumIndex;
}

AlbumPlace CurrentAlbumPlace()
{
    return { playPosition.currentRow + 1, int32_t(playPosition.albumTracks.size()) };
}

void ResetPlayPosition()
{
    playPosition = PlayPosition();
}

} // namespace kiv
