#include "media/NowPlayingArt.h"

#include "media/ArtListener.h"

#include "media/ArtHooks.h"
#include "media/ArtPicture.h"
#include "render/ImageOps.h"
#include "render/Layout.h"

namespace kiv {

NowPlayingArt nowPlayingArt;

namespace {

constexpr int32_t fitBox = 4;

void SaveValue(WideView text)
{
    if (artHooks.saveCurrentAlbum)
        artHooks.saveCurrentAlbum(text);
}

// Centred, resting on the control band; the reflection right below.
void Place(const Image& art, const ArtLayout& layout)
{
    NowPlayingArt& a = nowPlayingArt;
    const int32_t band = artHooks.imgControlBand ? artHooks.imgControlBand->height : 0;
    a.artX = (layout.screenWidth - art.width) / 2;
    a.artY = layout.screenHeight - band - art.height;
    if (a.artY < 0) {
        a.artY = 0;
        a.reflectionY = art.height;
    } else {
        a.reflectionY = a.artY + art.height;
    }
    // The layout's copies, which the screens place the default picture by.
    artX = a.artX;
    artY = a.artY;
    reflectionY = a.reflectionY;
}

} // namespace

bool LoadNowPlayingArt(WideView folder)
{
    NowPlayingArt& a = nowPlayingArt;
    const ArtLayout layout = artHooks.layout ? artHooks.layout() : ArtLayout {};
    const ArtChoice choice = FindArtPicture(folder, NowPlayingPictureFile());
    const bool decoded
        = artHooks.loadImage && artHooks.loadImage(a.imgArt, choice.path, fitBox, layout.artSize, layout.artSize);
    if (decoded) {
        Place(a.imgArt, layout);
        const bool small
            = artHooks.loadImage(a.imgArtSmall, choice.path, fitBox, layout.smallArtSize, layout.smallArtSize);
        ReflectImage(a.imgArtReflection, a.imgArt, 0);
        // The empty value first tells a watcher that the same file name now
        // holds another picture.
        if (choice.fallback)
            SaveValue(u"");
        SaveValue(choice.path);
        a.artLoaded = small;
        artListeners.Notify(&ArtListener::OnNowPlayingArtLoaded, WideString(folder), choice.path);
        return small;
    }
    static const Image none;
    const Image& noArt = artHooks.imgNoArt ? *artHooks.imgNoArt : none;
    Place(noArt, layout);
    ReflectImage(a.imgArtReflection, noArt, 0);
    SaveValue(u"");
    a.artLoaded = false;
    artListeners.Notify(&ArtListener::OnNowPlayingArtLoaded, WideString(folder), WideString());
    return false;
}

} // namespace kiv
