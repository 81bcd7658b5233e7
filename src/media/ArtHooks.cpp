#include "media/ArtHooks.h"

#include "library/FolderPath.h"
#include "library/LibraryLists.h"
#include "library/TrackFileName.h"
#include "media/ArtPicture.h"
#include "platform/system/System.h"
#include "render/ImageOps.h"
#include "render/LoadImage.h"
#include "render/Screen.h"
#include "settings/SettingsStore.h"

namespace kiv {
namespace {

bool LoadPicture(Image& image, WideView path, int32_t fitMode, int32_t boxWidth, int32_t boxHeight)
{
    const WideString terminated(path);
    return LoadImage(image, &screen, terminated.c_str(), fitMode, boxWidth, boxHeight);
}

void SaveCurrentAlbumValue(WideView text)
{
    SaveCurrentAlbum(text);
}

bool IsTrackName(WideView name)
{
    return IsTrackFileName(name);
}

WideString Parent(WideView path)
{
    return ParentFolder(path);
}

const std::vector<WideString>* AlbumList()
{
    return &albumList;
}

// Everything whose owner is in the program already; the skin's pictures and
// the layout metrics come with the skin.
ArtHooks DefaultHooks()
{
    ArtHooks hooks;
    hooks.loadImage = LoadPicture;
    hooks.warpImage = WarpImage;
    hooks.saveCurrentAlbum = SaveCurrentAlbumValue;
    hooks.isTrackFileName = IsTrackName;
    hooks.parentFolder = Parent;
    hooks.albumList = AlbumList;
    return hooks;
}

} // namespace

ArtHooks artHooks = DefaultHooks();

namespace {

WideString InProgramFolder(WideView name)
{
    return JoinPath(artHooks.programFolder.empty() ? ProgramFolder() : artHooks.programFolder, name);
}

} // namespace

WideString NowPlayingPictureFile()
{
    return InProgramFolder(u"kiv.bmp");
}

WideString AlbumBrowserPictureFile()
{
    return InProgramFolder(u"kivaf.bmp");
}

} // namespace kiv
