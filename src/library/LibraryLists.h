#pragma once

#include "base/Text.h"

#include <vector>

// The library: what the last scan found, what the list screens show and
// what playback moves through. Main thread only; every list lives for the
// whole run and its count is its size.
namespace kiv {

using PathList = std::vector<WideString>;

struct LibraryLists {
    WideString scanRoot; // the folder whose tree was scanned last
    WideString browseFolder; // the folder the folder browser shows
    WideString savedBrowseFolder; // where the folder browser returns to
    WideString playListRoot; // scanRoot of the scan in playList; empty before the first start

    PathList albumFolders; // the album folders of the last scan, sorted
    PathList scanTracks; // every track of the last scan, album by album, each album sorted
    PathList shownTracks; // the track list screen's rows
    PathList folderEntries; // browseFolder, then "/name" for each of its subfolders
    PathList playList; // the tracks playback moves through: an adopted scanTracks
    PathList albumList; // the albums of playList, in its order

    // How many of scanTracks belong to each entry of albumFolders (never 0).
    std::vector<int> albumTrackCounts;

    // The track list screen's title, "root (count)", made by each scan.
    WideString trackListTitle;
};
extern LibraryLists libraryLists;

} // namespace kiv
