#pragma once

#include "base/Text.h"

namespace kiv {

struct ArtChoice {
    WideString path;
    bool fallback = false; // the embedded-picture file, not checked
};

// The picture to show for an album folder: "cover.jpg", "folder.jpg", the
// first "AlbumArt_*_Large.jpg", the first "AlbumArt_*_Small.jpg" (names
// matched in either case, an exact name first, else in file-system order),
// else the embedded-picture
// file given, which exists only when the last tag read wrote one.
ArtChoice FindArtPicture(WideView folder, WideView embeddedPicture);

// "folder/name", or "/name" for the root or an empty folder.
WideString JoinPath(WideView folder, WideView name);

} // namespace kiv
