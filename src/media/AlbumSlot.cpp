#include "media/AlbumSlot.h"

#include "base/Log.h"
#include "media/ArtHooks.h"
#include "media/ArtPicture.h"
#include "media/MediaFile.h"
#include "platform/files/Files.h"
#include "render/ImageOps.h"
#include "settings/Settings.h"

#include <vector>

namespace kiv {
namespace {

constexpr int32_t fitBox = 4;
constexpr size_t pathCapacity = 259;

WideString Capped(WideView text, size_t capacity)
{
    return WideString(text.substr(0, capacity));
}

bool FirstTrack(WideView folder, WideString& path)
{
    std::vector<WideString> names;
    if (!artHooks.isTrackFileName || !ListFolder(folder.size() > 1 ? folder : WideView(u"/"), names))
        return false;
    for (const WideString& name : names) {
        if (artHooks.isTrackFileName(name)) {
            path = JoinPath(folder, name);
            return true;
        }
    }
    return false;
}

MediaFile& Reader()
{
    static MediaFile own;
    return artHooks.mediaFile ? *artHooks.mediaFile : own;
}

void Warp(ArtSlot& slot, int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3)
{
    if (!artHooks.warpImage || !artHooks.warpImage(slot.shaped, slot.cover, x0, y0, x1, y1, x2, y2, x3, y3, 0, true))
        slot.shaped.width = slot.shaped.height = 0;
}

void PlaceY(ArtSlot& slot, const ArtLayout& layout)
{
    slot.y = (layout.browserBandHeight - slot.cover.height) / 2;
    if (slot.y < 0)
        slot.y = 0;
}

} // namespace

void LoadAlbumSlot(WideView folder, ArtSlot& slot)
{
    const ArtLayout layout = artHooks.layout ? artHooks.layout() : ArtLayout {};
    const WideString picture = AlbumBrowserPictureFile();
    TrackInfo info;
    WideString track;
    if (FirstTrack(folder, track)) {
        LogDebug("GetAFInfo: %s", Utf8(track).c_str());
        DeleteFile(picture);
        MediaFile& media = Reader();
        media.Open(track);
        media.ReadTags(info, &picture);
        media.Close();
    }
    slot.album = Capped(info.album, TrackInfo::textCapacity - 1);
    slot.artist = Capped(info.artist, TrackInfo::textCapacity - 1);
    if (slot.album.empty()) {
        const size_t slash = folder.rfind(u'/');
        slot.album = Capped(slash == WideView::npos ? folder : folder.substr(slash + 1), TrackInfo::textCapacity - 1);
    }
    const ArtChoice choice = FindArtPicture(folder, picture);
    LogDebug("AF Pic: %s", Utf8(choice.path).c_str());
    const int32_t size = layout.browserArtSize;
    const bool decoded = artHooks.loadImage && artHooks.loadImage(slot.cover, choice.path, fitBox, size, size);
    if (!decoded && artHooks.imgNoArt) {
        const Image& noArt = *artHooks.imgNoArt;
        CopyImage(slot.cover, noArt, size, size, (noArt.width - size) / 2, (noArt.height - size) / 2);
    }
    slot.folder = Capped(folder, pathCapacity);
}

void ShapeSlot(ArtSlot& slot, int step, SlotSide side)
{
    const ArtLayout layout = artHooks.layout ? artHooks.layout() : ArtLayout {};
    const int W = slot.cover.width, H = slot.cover.height;
    const int e = H / 32, f = W / 8;
    if (step == 0) {
        Warp(slot, 0, 0, W - W / 32, 0, 0, H - e, W - W / 32, H - e);
        slot.x = (layout.screenWidth - slot.shaped.width) / 2;
    } else {
        const int h = H - 2 * e, w = W - (step + 1) * f, k = step;
        if (side == SlotRight)
            Warp(slot, 0, k * e, w, 0, 0, h - k * e, w, h);
        else
            Warp(slot, w, 0, 0, k * e, w, h, 0, h - k * e);
        slot.x = (layout.browserSideWidth - slot.shaped.width) / 2;
        if (side == SlotRight)
            slot.x += layout.screenWidth - layout.browserSideWidth;
    }
    PlaceY(slot, layout);
}

void ShapeCentreSlot(ArtSlot& slot)
{
    const ArtLayout layout = artHooks.layout ? artHooks.layout() : ArtLayout {};
    const int W = slot.cover.width, H = slot.cover.height;
    Warp(slot, 0, 0, W, 0, 0, H, W, H);
    slot.x = (layout.screenWidth - slot.shaped.width) / 2;
    PlaceY(slot, layout);
}

} // namespace kiv
