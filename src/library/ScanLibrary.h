#pragma once

#include "library/LibraryLists.h"

namespace kiv {

// Appends folder/name for every track-named entry of the folder, in the
// file system's order ("mf:" logged); the caller sorts. Returns how many
// were appended (0 when the folder cannot be read).
int ListTrackFiles(const WideString& folder, PathList& list);

// Scans the tree below scanRoot into albumFolders and scanTracks, makes
// trackListTitle; returns the track count.
int ScanLibrary();

// shownTracks becomes scanTracks (the same list, shared), and the track
// list starts at its top.
void ShowScanAsList();

// playList and albumList become the last scan's lists, shared: constant
// time, whatever the library's size.
void AdoptScan();

// The folder browser's folder is taken as the library: scanned and listed.
void ChooseFolder();

} // namespace kiv
