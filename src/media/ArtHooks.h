#pragma once

#include "base/Text.h"
#include "render/Image.h"

#include <cstdint>
#include <vector>

namespace kiv {

class MediaFile;

// The layout metrics the album art is placed by (pixels).
struct ArtLayout {
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int32_t artSize = 0;
    int32_t smallArtSize = 0;
    int32_t browserArtSize = 0;
    int32_t browserSideWidth = 0;
    int32_t browserBandHeight = 0;
};

// What the album-art code takes from other subsystems: the picture decoder,
// the settings writer, the library's lists and rules, the skin and the
// layout. Each defaults to the program's own; tests put fakes in. A hook
// left empty degrades as a missing picture or an empty album list does.
struct ArtHooks {
    // Picture decoding: LoadImage with a path, a fit mode and a box.
    bool (*loadImage)(Image& image, WideView path, int32_t fitMode, int32_t boxWidth, int32_t boxHeight) = nullptr;
    // Defaults to WarpImage; tests look at the corners through it.
    bool (*warpImage)(Image& dst, const Image& src, int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3,
        uint32_t fill, bool withReflection)
        = nullptr;
    // Defaults to SaveCurrentAlbum of the settings store.
    void (*saveCurrentAlbum)(WideView text) = nullptr;
    // The library's name rules and its album list.
    bool (*isTrackFileName)(WideView name) = nullptr;
    WideString (*parentFolder)(WideView path) = nullptr;
    const std::vector<WideString>* (*albumList)() = nullptr;
    // The skin's default album picture and the band the art rests on.
    const Image* imgNoArt = nullptr;
    const Image* imgControlBand = nullptr;
    ArtLayout (*layout)() = nullptr;
    // The shared MediaFile of the player.
    MediaFile* mediaFile = nullptr;
    // Where "kiv.bmp" and "kivaf.bmp" go; empty: the cache folder.
    WideString programFolder;
};

extern ArtHooks artHooks;

// The two files that receive embedded pictures: for the current track and
// for the album browser.
WideString NowPlayingPictureFile();
WideString AlbumBrowserPictureFile();

} // namespace kiv
