#include "media/NowPlayingArt.h"

#include "media/ArtListener.h"

#include "media/ArtFiles.h"
#include "media/ArtPicture.h"
#include "render/ImageOps.h"
#include "render/Layout.h"
#include "render/LoadImage.h"
#include "render/Screen.h"
#include "render/Skin.h"
#include "settings/SettingsStore.h"

namespace kiv {

NowPlayingArt nowPlayingArt;

namespace {

constexpr int32_t fitBox = 4;

void SaveValue(WideView text)
{
    SaveCurrentAlbum(text);
}

// Centred, resting on the control band; the reflection right below.
void Place(const Image& art)
{
    NowPlayingArt& a = nowPlayingArt;
    const int32_t band = imgControlBand.height;
    a.artX = (layoutMetrics.screenWidth - art.width) / 2;
    a.artY = layoutMetrics.screenHeight - band - art.height;
    if (a.artY < 0) {
        a.artY = 0;
        a.reflectionY = art.height;
    } else {
        a.reflectionY = a.artY + art.height;
    }
    // The layout's copies, which the screens place the default picture by.
    layoutMetrics.artX = a.artX;
    layoutMetrics.artY = a.artY;
    layoutMetrics.reflectionY = a.reflectionY;
}

} // namespace

bool LoadNowPlayingArt(WideView folder)
{
    NowPlayingArt& a = nowPlayingArt;
    const ArtChoice choice = FindArtPicture(folder, NowPlayingPictureFile());
    if (LoadImage(a.imgArt, &screen, choice.path.c_str(), fitBox, layoutMetrics.artSize, layoutMetrics.artSize)) {
        Place(a.imgArt);
        const bool small = LoadImage(a.imgArtSmall, &screen, choice.path.c_str(), fitBox, layoutMetrics.smallArtSize,
            layoutMetrics.smallArtSize);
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
    Place(imgNoArt);
    ReflectImage(a.imgArtReflection, imgNoArt, 0);
    SaveValue(u"");
    a.artLoaded = false;
    artListeners.Notify(&ArtListener::OnNowPlayingArtLoaded, WideString(folder), WideString());
    return false;
}

} // namespace kiv
