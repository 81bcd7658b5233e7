#include "library/LibraryLists.h"

namespace kiv {

WideString scanRoot;
WideString browseFolder;
WideString savedBrowseFolder;
WideString playListRoot;

PathList albumFolders;
PathList scanTracks;
PathList shownTracks;
PathList folderEntries;
PathList playList;
PathList albumList;

std::vector<int> albumTrackCounts;
WideString trackListTitle;

}  // namespace kiv
