/*
 * Starts a track the user tapped in the track list, in the current album's rows or on the album
 * browser's cover. Each way in moves the play position first, because StartPlaying and ReloadArt
 * work from playPosition.currentTrack, and ends by telling the listeners. A tap that matches no
 * track returns before the player is touched.
 */
#include "library/PlayFrom.h"

#include "base/Log.h"
#include "base/ViewMode.h"
#include "library/CompareNames.h"
#include "library/LibraryListener.h"
#include "library/PlayPosition.h"
#include "library/ScanLibrary.h"
#include "media/AlbumRing.h"
#include "media/FolderPath.h"
#include "media/NowPlayingArt.h"
#include "player/PlaybackState.h"
#include "player/PlayerHost.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"

namespace kiv {

namespace {

void StartPlaying()
{
    // Cleared first, so that a position still waiting to be restored is not applied to this start.
    playback.restorePositionPending = false;
    StartTrack(playPosition.currentTrack, 0, false, CurrentAlbumPlace());
}

void ReloadArt()
{
    LoadNowPlayingArt(ParentFolder(playPosition.currentTrack));
}

void ResetDrag()
{
    libraryListeners.Notify(&LibraryListener::OnPlayPositionMoved);
}

// Steps one track at a time towards the tapped path, in the direction the
// album browser moved, stopping at the list's ends; then anywhere.
int32_t FindBrowsedTrack(const WideString& path, int32_t direction)
{
    // From index 10 with direction -1 this tries 10, 9, 8 and so on to 0, so of two equal paths
    // the nearer one that way wins. The direction must be 1 or -1, as 0 would stay on the same
    // entry.
    for (int32_t i = playPosition.currentIndex; i >= 0 && i < int32_t(libraryLists.playList.size()); i += direction) {
        if (EqualNamesIgnoringCase(libraryLists.playList[size_t(i)], path))
            return i;
    }
    return FindPath(libraryLists.playList, path);
}

} // namespace

void PlayFromList(int32_t row)
{
    if (row < 0 || row >= int32_t(libraryLists.shownTracks.size()))
        return;
    SaveLastFolder(libraryLists.scanRoot);
    // The rows are those of the scan shown; a rescan of the same folder
    // changes them as much as a scan of another one. Each scan's list has
    // its own generation, so this costs the same for any library size.
    if (libraryLists.playListRoot != libraryLists.scanRoot
        || libraryLists.playList.Generation() != libraryLists.scanTracks.Generation())
        AdoptScan();
    // The first check was against shownTracks, but from here the row is an index into playList.
    if (row >= int32_t(libraryLists.playList.size()))
        return;
    MoveCurrentTrack(row);
    StartPlaying();
    ReloadArt();
    LogDebug("loaded album");
    libraryListeners.Notify(&LibraryListener::OnTrackChosen);
    viewMode = NowPlaying;
    RebuildAlbumTracks(RowChoice::FindCurrent);
    LogDebug("loaded album list");
    // Kept for the next tap, which compares it with scanRoot to decide whether to adopt the scan.
    libraryLists.playListRoot = libraryLists.scanRoot;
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
    if (libraryLists.playList.empty())
        return;
    const int32_t centre = centreAlbumIndex;
    const bool sameAlbum = playPosition.playingAlbumIndex == centre;
    if (sameAlbum) {
        // The row is trusted only while it still names the tapped path; otherwise the path is
        // looked up in the whole playList.
        if (!(row >= 0 && row < int32_t(playPosition.albumTracks.size())
                && EqualNamesIgnoringCase(playPosition.albumTracks[size_t(row)], path) && MoveToAlbumRow(row))) {
            int32_t found = FindPath(libraryLists.playList, path);
            if (found < 0)
                return;
            MoveCurrentTrack(found);
        }
    } else {
        // A centre of 3 with album 5 playing searches backwards, a centre of 7 forwards.
        int32_t found = FindBrowsedTrack(path, centre < playPosition.playingAlbumIndex ? -1 : 1);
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
        // The rows are kept while currentRow still names the current track, and rebuilt to find it
        // again otherwise.
        if (playPosition.currentRow < 0 || playPosition.currentRow >= int32_t(playPosition.albumTracks.size())
            || !EqualNamesIgnoringCase(
                playPosition.albumTracks[size_t(playPosition.currentRow)], playPosition.currentTrack))
            RebuildAlbumTracks(RowChoice::FindCurrent);
    }
    // The browsed album is now the playing one, so another tap on the same cover takes the
    // sameAlbum branch.
    playPosition.playingAlbumIndex = centre;
    ResetDrag();
}

} // namespace kiv
