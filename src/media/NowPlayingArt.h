#pragma once

#include "base/Text.h"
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
};

extern NowPlayingArt nowPlayingArt;

// Loads the art of a track's folder (its ParentFolder) and publishes the
// chosen file as "CurrentAlbum" (empty when the default picture shows).
// Returns the value for artLoaded, which it also sets.
bool LoadNowPlayingArt(WideView folder);

} // namespace kiv
