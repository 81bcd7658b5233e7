#include "media/ArtHooks.h"

#include "media/ArtPicture.h"
#include "media/MediaFile.h"
#include "render/ImageOps.h"
#include "settings/SettingsStore.h"

namespace kiv {
namespace {

void SaveCurrentAlbumValue(WideView text)
{
    SaveCurrentAlbum(text);
}

ArtHooks DefaultHooks()
{
    ArtHooks hooks;
    hooks.warpImage = WarpImage;
    hooks.saveCurrentAlbum = SaveCurrentAlbumValue;
    return hooks;
}

} // namespace

ArtHooks artHooks = DefaultHooks();

WideString NowPlayingPictureFile()
{
    return JoinPath(artHooks.programFolder, u"kiv.bmp");
}
WideString AlbumBrowserPictureFile()
{
    return JoinPath(artHooks.programFolder, u"kivaf.bmp");
}

} // namespace kiv
