#include "library/PlayFrom.h"

#include "base/Log.h"
#include "base/ViewMode.h"
#include "library/CompareNames.h"
#include "media/FolderPath.h"
#include "library/LibraryListener.h"
#include "media/AlbumRing.h"
#include "media/NowPlayingArt.h"
#include "player/PlaybackState.h"
#include "player/PlayerHost.h"
#include "library/PlayPosition.h"
#include "library/ScanLibrary.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"

namespace kiv {

namespace {

void StartPlaying()
{
    restorePositionPending = false;
    StartTrack(currentTrack, 0, false, CurrentAlbumPlace());
}

void ReloadArt()
{
    LoadNowPlayingArt(ParentFolder(currentTrack));
}

void ResetDrag()
{
    libraryListeners.Notify(&LibraryListener::OnPlayPositionMoved);
}

// Steps one track at a time towards the tapped path, in the direction the
// album browser moved, stopping at the list's ends; then anywhere.
int32_t FindBrowsedTrack(const WideString& path, int32_t direction)
{
    for (int32_t i = currentIndex; i >= 0 && i < int32_t(playList.size()); i += direction) {
        if (EqualNamesIgnoringCase(playList[size_t(i)], path))
            return i;
    }
    return FindPath(playList, path);
}

}  // namespace

void PlayFromList(int32_t row)
{
    if (row < 0 || row >= int32_t(shownTracks.size()))
        return;
    SaveLastFolder(scanRoot);
    // The rows are those of the scan shown; a rescan of the same folder
    // changes them as much as a scan of another one.
    if (playListRoot != scanRoot || playList != scanTracks)
        AdoptScan();
    if (row >= int32_t(playList.size()))
        return;
    MoveCurrentTrack(row);
    StartPlaying();
    ReloadArt();
    LogDebug("loaded album");
    libraryListeners.Notify(&LibraryListener::OnTrackChosen);
    viewMode = NowPlaying;
    RebuildAlbumTracks(RowChoice::FindCurrent);
    LogDebug("loaded album list");
    playListRoot = scanRoot;
    ResetDrag();
}

void PlayFromAlbumTracks(int32_t row)
{
    if (!MoveToAlbumRow(row))
        return;
    StartPlaying();
    if (settings.alwaysLoadAlbumPic)
        ReloadArt();
    ResetDrag();
}

void PlayFromBrowsedAlbum(int32_t row, const WideString& path)
{
    if (playList.empty())
        return;
    const int32_t centre = centreAlbumIndex;
    const bool sameAlbum = playingAlbumIndex == centre;
    if (sameAlbum) {
        if (!(row >= 0 && row < int32_t(albumTracks.size()) && EqualNamesIgnoringCase(albumTracks[size_t(row)], path)
              && MoveToAlbumRow(row))) {
            int32_t found = FindPath(playList, path);
            if (found < 0)
                return;
            MoveCurrentTrack(found);
        }
    } else {
        int32_t found = FindBrowsedTrack(path, centre < playingAlbumIndex ? -1 : 1);
        if (found < 0)
            return;
        MoveCurrentTrack(found);
    }
    StartPlaying();
    if (!sameAlbum) {
        ReloadArt();
        RebuildAlbumTracks(RowChoice::FindCurrent);
    } else {
        if (settings.alwaysLoadAlbumPic)
            ReloadArt();
        if (currentRow < 0 || currentRow >= int32_t(albumTracks.size())
            || !EqualNamesIgnoringCase(albumTracks[size_t(currentRow)], currentTrack))
            RebuildAlbumTracks(RowChoice::FindCurrent);
    }
    playingAlbumIndex = centre;
    ResetDrag();
}

}  // namespace kiv
