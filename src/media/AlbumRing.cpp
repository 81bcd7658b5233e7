/*
 * Keeps five loaded covers around a centre album and moves through the list by renumbering roles
 * instead of copying pictures. Opening finds the centre and loads it, two preload ticks fill the
 * near and then the far neighbours, and only then are moves accepted. Each move reloads just the
 * slot that wrapped round to the far end. Covers decoded later come back through CoverInSlot,
 * which looks up the role their slot has by that time.
 */
#include "media/AlbumRing.h"

#include "base/Log.h"
#include "media/AlbumSlot.h"
#include "media/ArtListener.h"
#include "media/FolderPath.h"
#include "platform/files/FilePattern.h"
#include "render/Layout.h"
#include "settings/Settings.h"

#include <vector>

namespace kiv {

int32_t centreAlbum = -1;
int32_t centreAlbumIndex = 0;
AlbumRing albumRing;

namespace {

const SharedPathList& Albums()
{
    static const SharedPathList none;
    return albumRing.albums ? *albumRing.albums : none;
}

// Cancels the pending cover first; otherwise it could arrive later and give the emptied slot a
// shape again. The planes and the unshaped cover stay.
void EmptyShaped(ArtSlot& slot)
{
    DropPendingCover(slot);
    slot.shaped.width = 0;
    slot.shaped.height = 0;
    slot.shaped.hasAlpha = 0;
}

int SideWidth()
{
    return layoutMetrics.browserSideWidth;
}

// Each role's shape and place between the browser's moves.
void RestSlot(SlotRole role)
{
    ArtSlot& slot = albumRing.Slot(role);
    switch (role) {
    case FarLeftSlot:
        ShapeSlot(slot, 4, SlotLeft);
        // Far covers have the near covers' shape, half a side width further out. ShapeSlot sets x
        // afresh, so repeated calls don't add up the shift.
        slot.x -= SideWidth() / 2;
        break;
    case LeftSlot:
        ShapeSlot(slot, 4, SlotLeft);
        break;
    case CentreSlot:
        ShapeCentreSlot(slot);
        PlaceCentreSlot(slot);
        break;
    case RightSlot:
        ShapeSlot(slot, 4, SlotRight);
        break;
    case FarRightSlot:
        ShapeSlot(slot, 4, SlotRight);
        slot.x += SideWidth() / 2;
        break;
    }
}

// A cover decoded after its slot was filled: the slot takes the shape its
// role has now (the ring may have turned meanwhile), and the screens hear
// of it.
void CoverInSlot(ArtSlot& slot)
{
    if (!albumRing.open)
        return;
    for (int role = FarLeftSlot; role <= FarRightSlot; ++role) {
        // Slots are matched by address, since roles change with each move while a slot stays where
        // it is in the array.
        if (&albumRing.Slot(SlotRole(role)) != &slot)
            continue;
        RestSlot(SlotRole(role));
        artListeners.Notify(&ArtListener::OnAlbumCoverLoaded, role == CentreSlot);
        return;
    }
}

// Loads the album `offset` places from the centre, or empties the slot.
void LoadNeighbour(ArtSlot& slot, int offset, bool skipped, const char* logFormat, SlotSide side, int xShift)
{
    const SharedPathList& albums = Albums();
    const int64_t at = int64_t(centreAlbum) + offset;
    // With three albums and the centre at 1, offset 2 gives 3, which is past the end, so the slot
    // is emptied. The 64-bit sum cannot overflow.
    if (skipped || centreAlbum < 0 || at < 0 || at >= int64_t(albums.size())) {
        EmptyShaped(slot);
        return;
    }
    const WideView folder = albums[size_t(at)];
    LogDebug(logFormat, Utf8(folder).c_str());
    LoadAlbumSlot(folder, slot, CoverInSlot);
    ShapeSlot(slot, 4, side);
    slot.x += xShift;
}

} // namespace

bool FindCurrentAlbum(WideView trackPath)
{
    const WideString parent = ParentFolder(trackPath);
    const SharedPathList& albums = Albums();
    for (size_t i = 0; i < albums.size(); ++i) {
        if (EqualIgnoringCase(albums[i], parent)) {
            centreAlbum = int32_t(i);
            centreAlbumIndex = int32_t(i);
            return true;
        }
    }
    return false;
}

void LoadPrevSlot(ArtSlot& slot)
{
    LoadNeighbour(slot, -1, centreAlbumIndex == 0, "LoadPrevAF %s", SlotLeft, 0);
}

void LoadNextSlot(ArtSlot& slot)
{
    const int64_t count = int64_t(Albums().size());
    LoadNeighbour(slot, 1, centreAlbumIndex + 1 >= count, "LoadNextAF %s", SlotRight, 0);
}

void LoadFarPrevSlot(ArtSlot& slot)
{
    LoadNeighbour(slot, -2, centreAlbumIndex < 2, "LoadPPAF %s", SlotLeft, -(SideWidth() / 2));
}

void LoadFarNextSlot(ArtSlot& slot)
{
    const int64_t count = int64_t(Albums().size());
    LoadNeighbour(slot, 2, centreAlbumIndex >= count - 2, "LoadNNAF %s", SlotRight, SideWidth() / 2);
}

bool OpenAlbumRing(WideView trackPath, const SharedPathList& albums)
{
    // Set before the search, because FindCurrentAlbum reads the list through Albums(). Only the
    // address is kept, so the list must outlive the ring's use of it.
    albumRing.albums = &albums;
    if (!FindCurrentAlbum(trackPath))
        return false;
    for (uint8_t i = 0; i < 5; ++i)
        albumRing.roles[i] = i;
    ArtSlot& centre = albumRing.Slot(CentreSlot);
    LoadAlbumSlot(Albums()[size_t(centreAlbum)], centre, CoverInSlot);
    ShapeCentreSlot(centre);
    // Stage 0 makes MoveAlbumRing refuse until both preload ticks have run, so a move never brings
    // in a slot that was not filled for this opening.
    albumRing.preloadStage = 0;
    albumRing.open = true;
    return true;
}

void CloseAlbumRing()
{
    albumRing.open = false;
    for (ArtSlot& slot : albumRing.slots) {
        // Dropping comes before the reset, so that no late cover fills the picture again.
        DropPendingCover(slot);
        ResetImage(slot.shaped, false);
    }
}

bool PreloadAlbumRing()
{
    if (albumRing.preloadStage == 0) {
        LoadPrevSlot(albumRing.Slot(LeftSlot));
        LoadNextSlot(albumRing.Slot(RightSlot));
        albumRing.preloadStage = 1;
        return true;
    }
    // The second tick fills the outer pair and falls through to false, which ends the timer;
    // further calls load nothing.
    if (albumRing.preloadStage == 1) {
        LoadFarPrevSlot(albumRing.Slot(FarLeftSlot));
        LoadFarNextSlot(albumRing.Slot(FarRightSlot));
        albumRing.preloadStage = 2;
    }
    return false;
}

bool MoveAlbumRing(int direction)
{
    const int64_t count = int64_t(Albums().size());
    if (albumRing.preloadStage <= 1 || centreAlbum < 0 || direction == 0)
        return false;
    if (direction > 0) {
        if (centreAlbum + 1 >= count)
            return false;
        // Roles 0 1 2 3 4 become 1 2 3 4 0: the right slot is now the centre, and the old far left
        // slot becomes the far right one.
        for (uint8_t& role : albumRing.roles)
            role = uint8_t((role + 1) % 5);
        ++centreAlbum;
        ++centreAlbumIndex;
        // Must follow both the turn and the new centre: the role picks the slot to reuse, and the
        // offset of two counts from the new centre.
        LoadFarNextSlot(albumRing.Slot(FarRightSlot));
    } else {
        if (centreAlbum == 0)
            return false;
        // Adding 4 modulo 5 steps back by one without going negative: 0 becomes 4, so the old far
        // right slot is reused at the far left.
        for (uint8_t& role : albumRing.roles)
            role = uint8_t((role + 4) % 5);
        --centreAlbum;
        --centreAlbumIndex;
        LoadFarPrevSlot(albumRing.Slot(FarLeftSlot));
    }
    return true;
}

} // namespace kiv
