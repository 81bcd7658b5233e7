/*
 * Fills the hooks through which the album art code gets its loader, pictures and sizes, and gives
 * the layout pointers to the current art. Pictures are handed over as addresses of globals, so
 * what is loaded into them later shows through.
 */
#include "render/SkinConnections.h"

#include "media/ArtHooks.h"
#include "media/NowPlayingArt.h"
#include "render/Layout.h"
#include "render/LoadImage.h"
#include "render/Screen.h"
#include "render/Skin.h"

namespace kiv {

namespace {

bool LoadArtPicture(Image& image, WideView path, int32_t fitMode, int32_t boxWidth, int32_t boxHeight)
{
    // A view need not end in a null, which c_str() of the copy guarantees.
    const WideString terminated(path);
    return LoadImage(image, &screen, terminated.c_str(), fitMode, boxWidth, boxHeight);
}

ArtLayout CurrentArtLayout()
{
    ArtLayout layout;
    layout.screenWidth = screenWidth;
    layout.screenHeight = screenHeight;
    layout.artSize = artSize;
    layout.smallArtSize = smallArtSize;
    layout.browserArtSize = browserArtSize;
    layout.browserSideWidth = browserSideWidth;
    layout.browserBandHeight = browserBandHeight;
    return layout;
}

} // namespace

void ConnectSkinToOtherParts()
{
    // A loader that is already installed is kept.
    if (!artHooks.loadImage)
        artHooks.loadImage = LoadArtPicture;
    artHooks.imgNoArt = &imgNoArt;
    artHooks.imgControlBand = &imgControlBand;
    // The function itself is stored, so the sizes are read anew at each call.
    artHooks.layout = CurrentArtLayout;
    layoutPictures.art = &nowPlayingArt.imgArt;
    layoutPictures.artLoaded = &nowPlayingArt.artLoaded;
}

} // namespace kiv
