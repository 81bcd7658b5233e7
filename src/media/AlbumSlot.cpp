/*
 * Turns an album folder into a slot's texts and cover, and works out the warped shape and position
 * the cover is drawn with. LoadAlbumSlot reads the first track's tags, puts the default picture in
 * place and starts a decode whose callback swaps in the real cover. The shaping functions work
 * from slot.cover, so they have to run again after that swap, which is what the arrived callback
 * is for. A request number in each slot tells a current decode from an outdated one.
 */
#include "media/AlbumSlot.h"

#include "base/Log.h"
#include "media/ArtFiles.h"
#include "media/ArtPicture.h"
#include "media/FolderPath.h"
#include "media/MediaFile.h"
#include "media/SharedMediaFile.h"
#include "media/TrackFileName.h"
#include "platform/files/Files.h"
#include "render/DecodeWorker.h"
#include "render/ImageOps.h"
#include "render/Layout.h"
#include "render/LoadImage.h"
#include "render/Screen.h"
#include "render/Skin.h"
#include "settings/Settings.h"

#include <algorithm>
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
    if (!ListFolder(folder.size() > 1 ? folder : WideView(u"/"), names))
        return false;
    for (const WideString& name : names) {
        if (IsTrackFileName(name)) {
            path = JoinPath(folder, name);
            return true;
        }
    }
    return false;
}

// Uses the shared reader when there is one; otherwise a single private one is kept for all later
// calls.
MediaFile& Reader()
{
    static MediaFile own;
    return SharedMediaFile() ? *SharedMediaFile() : own;
}

void Warp(ArtSlot& slot, const SlotCorners& c)
{
    // A failed warp leaves an empty picture, so the shape of an earlier cover is not shown for
    // this one.
    if (!WarpImage(slot.shaped, slot.cover, c.x0, c.y0, c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, 0, true))
        slot.shaped.width = slot.shaped.height = 0;
}

void PlaceY(ArtSlot& slot)
{
    // Centres by the cover's own height, as the shaped picture also holds the reflection. A cover
    // taller than the band starts at its top.
    slot.y = (layoutMetrics.browserBandHeight - slot.cover.height) / 2;
    if (slot.y < 0)
        slot.y = 0;
}

} // namespace

void LoadAlbumSlot(WideView folder, ArtSlot& slot, CoverArrived arrived)
{
    const WideString picture = AlbumBrowserPictureFile();
    TrackInfo info;
    WideString track;
    if (FirstTrack(folder, track)) {
        LogDebug("GetAFInfo: %s", Utf8(track).c_str());
        // Removed before the tags are read; a track without an embedded picture would otherwise
        // leave the previous album's picture to be found below.
        DeleteFile(picture);
        MediaFile& media = Reader();
        media.Open(track);
        media.ReadTags(info, &picture);
        media.Close();
    }
    slot.album = Capped(info.album, TrackInfo::textCapacity - 1);
    slot.artist = Capped(info.artist, TrackInfo::textCapacity - 1);
    // Without an album tag the folder's last path part serves as title: "/music/Blue" gives
    // "Blue".
    if (slot.album.empty()) {
        const size_t slash = folder.rfind(u'/');
        slot.album = Capped(slash == WideView::npos ? folder : folder.substr(slash + 1), TrackInfo::textCapacity - 1);
    }
    const ArtChoice choice = FindArtPicture(folder, picture);
    LogDebug("AF Pic: %s", Utf8(choice.path).c_str());
    const int32_t size = layoutMetrics.browserArtSize;
    // The default picture's centred square, copied, not scaled: what a slot
    // without art shows, and what it shows until its cover arrives.
    if (!CopyImage(slot.cover, imgNoArt, size, size, (imgNoArt.width - size) / 2, (imgNoArt.height - size) / 2))
        ResetImage(slot.cover, false);
    slot.folder = Capped(folder, pathCapacity);

    PictureRequest request;
    request.path = choice.path;
    request.boxes[0][0] = request.boxes[0][1] = size;
    if (choice.fallback) {
        // The next album's tag read replaces this file: its bytes are taken now.
        request.bytesRead = ReadPictureFile(choice.path, request.bytes, request.readError);
    }
    // The new number makes any decode still running for this slot outdated. The callback holds the
    // slot by reference, so the slot must outlive the decode.
    const uint64_t generation = ++slot.coverRequest;
    StartPictureDecode(std::move(request),
        [&slot, generation, path = choice.path, arrived = std::move(arrived)](DecodedPicture& decoded) {
            if (slot.coverRequest != generation)
                return;
            // On failure the slot keeps the default picture and arrived is not called, so its
            // present shape stays valid.
            if (!decoded.decoded) {
                if (decoded.refused)
                    LogMessage("DecodePicture: %s: %s", Utf8(path).c_str(), decoded.error.c_str());
                else
                    LogDebug("DecodePicture: %s: %s", Utf8(path).c_str(), decoded.error.c_str());
                return;
            }
            slot.cover = std::move(decoded.images[0]);
            arrived(slot);
        });
}

void DropPendingCover(ArtSlot& slot)
{
    ++slot.coverRequest;
}

void PlaceCentreSlot(ArtSlot& slot)
{
    slot.x = (layoutMetrics.screenWidth - slot.shaped.width) / 2;
    // The lower limit wins for tall covers: screen 480, band 100 and cover 380 give 0, which is
    // raised to 16 at scale 1.
    slot.y = std::max(layoutMetrics.screenHeight - imgInfoBand.height - slot.cover.height, 16 * layoutMetrics.scale);
}

// For a 320 by 320 cover at step 4 on the right, e is 10 and f is 40, so w is 120 and h is 300.
// The edge at x 0 runs from y 40 to 260, the one at x 120 from 0 to 300. A higher step gives a
// narrower picture and a steeper slant.
SlotCorners ShapeCorners(const Image& cover, int step, SlotSide side)
{
    const int W = cover.width, H = cover.height;
    const int e = H / 32, f = W / 8;
    if (step == 0)
        return { 0, 0, W - W / 32, 0, 0, H - e, W - W / 32, H - e };
    const int h = H - 2 * e, w = W - (step + 1) * f, k = step;
    if (side == SlotRight)
        return { 0, k * e, w, 0, 0, h - k * e, w, h };
    return { w, 0, 0, k * e, w, h, 0, h - k * e };
}

void ShapeSlot(ArtSlot& slot, int step, SlotSide side)
{
    Warp(slot, ShapeCorners(slot.cover, step, side));
    if (step == 0) {
        slot.x = (layoutMetrics.screenWidth - slot.shaped.width) / 2;
    } else {
        // Centres the picture in the side column, then moves it to the right column if needed:
        // screen 800, column 200 and picture 120 give x 40 or 640.
        slot.x = (layoutMetrics.browserSideWidth - slot.shaped.width) / 2;
        if (side == SlotRight)
            slot.x += layoutMetrics.screenWidth - layoutMetrics.browserSideWidth;
    }
    PlaceY(slot);
}

void ShapeCentreSlot(ArtSlot& slot)
{
    const int W = slot.cover.width, H = slot.cover.height;
    Warp(slot, { 0, 0, W, 0, 0, H, W, H });
    slot.x = (layoutMetrics.screenWidth - slot.shaped.width) / 2;
    PlaceY(slot);
}

} // namespace kiv
