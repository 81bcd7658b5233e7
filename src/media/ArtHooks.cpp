/*
 * Fills the table through which the album-art code reaches the decoder, settings, name rules, skin
 * and layout. Small adapters fit the program's functions to the hooks' signatures, and the picture
 * file paths consult the same table for their folder.
 */
#include "media/ArtHooks.h"

#include "media/FolderPath.h"
#include "media/TrackFileName.h"
#include "media/ArtPicture.h"
#include "platform/system/System.h"
#include "render/ImageOps.h"
#include "render/Layout.h"
#include "render/LoadImage.h"
#include "render/Screen.h"
#include "render/Skin.h"
#include "settings/SettingsStore.h"

namespace kiv {
namespace {

bool LoadPicture(Image& image, WideView path, int32_t fitMode, int32_t boxWidth, int32_t boxHeight)
{
    // LoadImage takes a terminated string, which a view does not promise, hence the copy.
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

// Copies the metrics at each call, so a caller sees later layout changes only by asking again.
ArtLayout CurrentLayout()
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

// The program's own parts; tests put fakes in their place.
ArtHooks DefaultHooks()
{
    // albumList and mediaFile are not set here and stay null until someone assigns them.
    ArtHooks hooks;
    hooks.imgNoArt = &imgNoArt;
    hooks.imgControlBand = &imgControlBand;
    hooks.layout = CurrentLayout;
    hooks.loadImage = LoadPicture;
    hooks.warpImage = WarpImage;
    hooks.saveCurrentAlbum = SaveCurrentAlbumValue;
    hooks.isTrackFileName = IsTrackName;
    hooks.parentFolder = Parent;
    return hooks;
}

} // namespace

// Built during static initialisation; only addresses are stored, so the images need not be
// constructed yet.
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
