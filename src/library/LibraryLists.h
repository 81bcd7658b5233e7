#pragma once

#include "base/SharedPathList.h"
#include "base/Text.h"

#include <vector>

// The library: what the last scan found, what the list screens show and
// what playback moves through. Main thread only; every list lives for the
// whole run and its count is its size. A scan makes one list of its tracks
// and one of its albums; the track list and playback share them (a
// SharedPathList copies a pointer), so scanTracks, shownTracks and playList
// are one list in memory until another scan or a change parts them, and
// their generations say whether they still are.
namespace kiv {

using PathList = std::vector<WideString>;

struct LibraryLists {
    WideString scanRoot; // the folder whose tree was scanned last
    WideString browseFolder; // the folder the folder browser shows
    WideString savedBrowseFolder; // where the folder browser returns to
    WideString playListRoot; // scanRoot of the scan in playList; empty before the first start

    SharedPathList albumFolders; // the album folders of the last scan, sorted
    SharedPathList scanTracks; // every track of the last scan, album by album, each album sorted
    SharedPathList shownTracks; // the track list screen's rows
    PathList folderEntries; // browseFolder, then "/name" for each of its subfolders
    SharedPathList playList; // the tracks playback moves through: an adopted scanTracks
    SharedPathList albumList; // the albums of playList, in its order

    // How many of scanTracks belong to each entry of albumFolders (never 0).
    std::vector<int> albumTrackCounts;

    // The track list screen's title, "root (count)", made by each scan.
    WideString trackListTitle;
};
extern LibraryLists libraryLists;

} // namespace kiv
