#include "library/PlayPosition.h"

#include "base/ViewMode.h"
#include "library/CompareNames.h"
#include "media/FolderPath.h"
#include "library/LibraryListener.h"
#include "media/AlbumRing.h"
#include "library/ScanLibrary.h"

#include <algorithm>

namespace kiv {

WideString currentTrack;
int32_t currentIndex = 0;
PathList albumTracks;
int32_t currentRow = -1;
int32_t playingAlbumIndex = 0;

int32_t FindPath(const PathList& list, const WideString& path)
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

void MoveCurrentTrack(int32_t index)
{
    if (playList.empty())
        return;
    currentIndex = std::clamp(index, int32_t(0), int32_t(playList.size()) - 1);
    currentTrack = playList[size_t(currentIndex)];
}

void StepCurrentTrack(int32_t delta)
{
    if (playList.empty())
        return;
    const int32_t from = currentIndex;
    MoveCurrentTrack(from + delta);
    // A step the list's ends cut short moves the row no further either.
    currentRow += currentIndex - from;
}

bool MoveToAlbumRow(int32_t row)
{
    if (row < 0 || row >= int32_t(albumTracks.size()) || playList.empty())
        return false;
    const WideString& path = albumTracks[size_t(row)];
    int32_t target = -1;
    if (currentRow >= 0) {
        const int32_t stepped = currentIndex + row - currentRow;
        if (stepped >= 0 && stepped < int32_t(playList.size())
            && EqualNamesIgnoringCase(playList[size_t(stepped)], path))
            target = stepped;
    }
    if (target < 0)
        target = FindPath(playList, path);
    if (target < 0)
        return false;
    MoveCurrentTrack(target);
    currentRow = row;
    return true;
}

void RewindToAlbumStart()
{
    // Not in the listing: where the album starts is not known, so stay.
    if (currentRow < 0)
        return;
    StepCurrentTrack(-currentRow);
    currentRow = 0;
}

void RebuildAlbumTracks(RowChoice rowChoice)
{
    albumTracks.clear();
    ListTrackFiles(ParentFolder(currentTrack), albumTracks);
    SortNames(albumTracks);
    if (rowChoice == RowChoice::FirstRow) {
        currentRow = 0;
    } else {
        currentRow = FindPath(albumTracks, currentTrack);
    }
    const int shownRow = rowChoice == RowChoice::FirstRow ? 1 : currentRow + 1;
    libraryListeners.Notify(&LibraryListener::OnAlbumTracksRebuilt, shownRow, int(albumTracks.size()));
}

void SyncAlbumBrowser()
{
    if (viewMode != AlbumBrowser)
        return;
    // The browser turns to the album and centres it.
    libraryListeners.Notify(&LibraryListener::OnCurrentAlbumChanged, currentTrack);
    playingAlbumIndex = centreAlbumIndex;
}

AlbumPlace CurrentAlbumPlace()
{
    return { currentRow + 1, int32_t(albumTracks.size()) };
}

void ResetPlayPosition()
{
    currentTrack.clear();
    currentIndex = 0;
    albumTracks.clear();
    currentRow = -1;
    playingAlbumIndex = 0;
}

}  // namespace kiv
