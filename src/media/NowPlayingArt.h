#pragma once

#include "base/Text.h"
#include "platform/files/FileStamp.h"
#include "render/Image.h"

#include <cstdint>

namespace kiv {

// The now-playing screen's art: the album picture fitted into artSize and
// smallArtSize, its reflection, and where they go.
struct NowPlayingArt {
    Image imgArt;
    Image imgArtSmall;
    Image imgArtReflection;
    int32_t artX = 0;
    int32_t artY = 0;
    int32_t reflectionY = 0;
    bool artLoaded = false; // false: imgNoArt stands in for imgArt
    uint64_t request = 0; // the latest art asked for; an older one arriving late is dropped
    // The picture file imgArt was decoded from, as it was then (empty for
    // the embedded picture, which changes with every track): asked for
    // again, unchanged, it is not decoded again.
    WideString shownPath;
    FileStamp shownStamp;
    int32_t shownBoxes[2] = {};
};

extern NowPlayingArt nowPlayingArt;

// Loads the art of a track's folder (its ParentFolder): the picture is
// decoded once, on the picture worker, into both art boxes. When it
// arrives the screen's pictures, artLoaded and "CurrentAlbum" (the chosen
// file, empty when the default picture shows) change together, and the art
// listeners hear of it. An ordinary cover arrives before this returns; a
// slow one later, the previous art showing until then. Returns artLoaded
// as it stands on return.
bool LoadNowPlayingArt(WideView folder);

} // namespace kiv
