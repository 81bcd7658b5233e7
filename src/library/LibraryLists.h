#pragma once

#include "base/Text.h"

#include <vector>

// The library: what the last scan found, what the list screens show and
// what playback moves through. Main thread only; every list lives for the
// whole run and its count is its size.
namespace kiv {

using PathList = std::vector<WideString>;

extern WideString scanRoot;           // the folder whose tree was scanned last
extern WideString browseFolder;       // the folder the folder browser shows
extern WideString savedBrowseFolder;  // where the folder browser returns to
extern WideString playListRoot;       // scanRoot of the scan in playList; empty before the first start

extern PathList albumFolders;   // the album folders of the last scan, sorted
extern PathList scanTracks;     // every track of the last scan, album by album, each album sorted
extern PathList shownTracks;    // the track list screen's rows
extern PathList folderEntries;  // browseFolder, then "/name" for each of its subfolders
extern PathList playList;       // the tracks playback moves through: an adopted scanTracks
extern PathList albumList;      // the albums of playList, in its order

// How many of scanTracks belong to each entry of albumFolders (never 0).
extern std::vector<int> albumTrackCounts;

// The track list screen's title, "root (count)", made by each scan.
extern WideString trackListTitle;

}  // namespace kiv
