/*
 * Picks up the saved track from settings once a scan has filled scanTracks. FindLastTrack decides
 * for both public functions, so the question whether to resume and the resuming itself follow one
 * rule. On success the scan's lists become the play list, the position moves to the track, the
 * player starts and the album listing is rebuilt.
 */
#include "library/ResumeLastTrack.h"

#include "base/Log.h"
#include "base/ViewMode.h"
#include "library/PlayPosition.h"
#include "media/FolderPath.h"
#include "media/NowPlayingArt.h"
#include "platform/files/Directory.h"
#include "player/PlayerHost.h"
#include "settings/Settings.h"

#include <string>

namespace kiv {

namespace {

// The index of the saved track in the last scan, or -1.
int32_t FindLastTrack(bool logged)
{
    const WideString& last = settings.lastMusic;
    if (logged)
        LogDebug(
            "Reload %s %d %d", Utf8(last).c_str(), int(playPosition.currentIndex), int(libraryLists.scanTracks.size()));
    if (libraryLists.scanTracks.empty())
        return -1;
    // The scan can be older than the file's removal, so being listed is not enough.
    const bool exists = IsExistingFile(last);
    if (logged)
        LogDebug("%s %d", Utf8(last).c_str(), int(exists));
    if (!exists)
        return -1;
    return FindPath(libraryLists.scanTracks, last);
}

} // namespace

bool LastTrackResumable()
{
    // The settings are tested first because the look-up asks the file system and searches the
    // scan. It runs without logging here.
    return settings.saveLastMusic && !settings.lastMusic.empty() && FindLastTrack(false) >= 0;
}

void ResumeLastTrack()
{
    if (!settings.saveLastMusic || settings.lastMusic.empty())
        return;
    const WideString& last = settings.lastMusic;
    // Looked up before anything is replaced, so a track that is not in the
    // scan leaves the play list and position as they were.
    const int32_t index = FindLastTrack(true);
    if (index < 0) {
        LogMessage("ResumeLastTrack: %s is not in the library below %s; the track list shows instead",
            Utf8(last).c_str(), Utf8(libraryLists.scanRoot).c_str());
        // Only the now-playing view is left, as it would have no track to show; another view
        // stays.
        if (viewMode == NowPlaying)
            viewMode = MusicList;
        return;
    }
    // The index was found in scanTracks and holds in playList only because both are now the same
    // list, so this has to precede MoveCurrentTrack.
    libraryLists.playList = libraryLists.scanTracks;
    libraryLists.albumList = libraryLists.albumFolders;
    libraryLists.trackListTitle
        = libraryLists.scanRoot + u" (" + Wide(std::to_string(libraryLists.playList.size())) + u")";
    LogDebug("Reload %s", Utf8(libraryLists.trackListTitle).c_str());
    MoveCurrentTrack(index);
    StartTrack(playPosition.currentTrack, settings.lastDuration, settings.lastPaused != 0, CurrentAlbumPlace());
    LoadNowPlayingArt(ParentFolder(playPosition.currentTrack));
    viewMode = NowPlaying;
    // The saved track can be anywhere in its album, so its row is searched for. Until this runs,
    // CurrentAlbumPlace still counts from the earlier listing; the rebuild tells listeners the new
    // row and count.
    RebuildAlbumTracks(RowChoice::FindCurrent);
    libraryLists.playListRoot = libraryLists.scanRoot;
}

} // namespace kiv
