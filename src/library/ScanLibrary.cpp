#include "library/ScanLibrary.h"

#include "base/Log.h"
#include "base/ViewMode.h"
#include "library/CompareNames.h"
#include "library/LibraryListener.h"
#include "library/TreeWalk.h"
#include "media/FolderPath.h"
#include "media/TrackFileName.h"
#include "platform/files/Directory.h"
#include "render/ScreenWindow.h"
#include "settings/Settings.h"

#include <algorithm>
#include <string>

namespace kiv {

namespace {

// The wait cursor while the tree is walked; the screens may show more.
void SignalBusy(bool busy)
{
    ShowWaitCursor(busy);
    libraryListeners.Notify(&LibraryListener::OnLibraryBusy, busy);
}

} // namespace

int ListTrackFiles(const WideString& folder, PathList& list)
{
    Directory dir;
    if (folder.empty() || !dir.Open(Utf8(folder).c_str()))
        return 0;
    int count = 0;
    std::string_view name;
    EntryKind kind;
    while (dir.Next(name, kind)) {
        if (!IsTrackFileName(name))
            continue;
        if (!AppendChildPath(folder, name, list)) {
            LogMessage("skipped %s/%.*s: %s", Utf8(folder).c_str(), int(name.size()), name.data(),
                Utf16Length(name) < 0 ? "name is not UTF-8" : "path too long");
            continue;
        }
        LogDebug("mf:%s", Utf8(list.back()).c_str());
        ++count;
    }
    return count;
}

int ScanLibrary()
{
    libraryLists.scanTracks.clear();
    libraryLists.albumFolders.clear();
    libraryLists.albumTrackCounts.clear();
    SignalBusy(true);

    std::vector<ScannedAlbum> albums;
    WalkTree(libraryLists.scanRoot, albums);
    std::stable_sort(albums.begin(), albums.end(),
        [](const ScannedAlbum& a, const ScannedAlbum& b) { return CompareNames(a.folder, b.folder); });

    // The walk kept every album's entries, so the tracks are listed from
    // them instead of reading each album folder a second time.
    // The lists are sized exactly before they are filled: they stay for
    // the whole run, shared by the track list and playback.
    size_t tracks = 0, trackUnits = 0, folderUnits = 0;
    for (const ScannedAlbum& album : albums) {
        tracks += album.tracks.size();
        for (const WideString& track : album.tracks)
            trackUnits += track.size();
        folderUnits += album.folder.size();
    }
    SharedPathList scanTracks, albumFolders;
    scanTracks.reserve(tracks, trackUnits);
    albumFolders.reserve(albums.size(), folderUnits);
    libraryLists.albumTrackCounts.reserve(albums.size());
    for (ScannedAlbum& album : albums) {
        if (DebugLoggingOn()) {
            LogMessage("search:%s", Utf8(SearchPattern(album.folder)).c_str());
            for (const WideString& track : album.tracks)
                LogMessage("mf:%s", Utf8(track).c_str());
        }
        SortNames(album.tracks, album.folder.size());
        libraryLists.albumTrackCounts.push_back(int(album.tracks.size()));
        for (const WideString& track : album.tracks)
            scanTracks.push_back(track);
        albumFolders.push_back(album.folder);
        // Given back as it is copied, so the walk's strings and the pool
        // are not both held at their largest.
        PathList().swap(album.tracks);
    }
    libraryLists.scanTracks = std::move(scanTracks);
    libraryLists.albumFolders = std::move(albumFolders);
    SignalBusy(false);

    const int count = int(libraryLists.scanTracks.size());
    libraryLists.trackListTitle = libraryLists.scanRoot + u" (" + Wide(std::to_string(count)) + u")";
    libraryListeners.Notify(&LibraryListener::OnTrackListScanned, count);
    return count;
}

void ShowScanAsList()
{
    // Shared, not copied: the rows are the scan's own list.
    libraryLists.shownTracks = libraryLists.scanTracks;
    libraryListeners.Notify(&LibraryListener::OnTrackListReset);
}

void AdoptScan()
{
    // Two pointers change hands; no path is copied.
    libraryLists.playList = libraryLists.scanTracks;
    libraryLists.albumList = libraryLists.albumFolders;
}

void ChooseFolder()
{
    libraryLists.scanRoot = libraryLists.browseFolder;
    viewMode = MusicList;
    ScanLibrary();
    ShowScanAsList();
    libraryListeners.Notify(&LibraryListener::OnFolderChosen);
}

} // namespace kiv
