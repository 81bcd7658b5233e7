#pragma once

#include "library/LibraryLists.h"

#include <vector>

namespace kiv {

struct ScannedAlbum {
    WideString folder;
    PathList tracks; // every track-named entry, in the file system's order
};

// Walks the tree below root depth first and gives the folders that directly
// hold a track, in the order the walk finds them, with their tracks, so the
// scan reads each folder once. Hidden folders (".name") are not entered,
// nor folders already walked (links, bind mounts), nor the kernel's and the
// devices' file systems; a folder that cannot be read contributes nothing;
// an entry whose path would not fit MaxPathLength, or whose name is no
// UTF-8, is left out and logged.
void WalkTree(const WideString& root, std::vector<ScannedAlbum>& albums);

// Appends folder/name to out for a file-system name; false (nothing
// appended) when the name is no UTF-8 or the path would not fit.
bool AppendChildPath(const WideString& folder, std::string_view utf8Name, PathList& out);

} // namespace kiv
