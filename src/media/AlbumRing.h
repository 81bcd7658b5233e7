#pragma once

#include "base/SharedPathList.h"
#include "base/Text.h"
#include "media/ArtSlot.h"

#include <cstdint>
#include <vector>

// The album browser's five covers: the centre album of albumList and the
// two on each side, in five slots used as a ring.
namespace kiv {

// The centre album's position in albumList, and its index; the browser's
// moves step both by one. centreAlbum is -1 until an album was found.
extern int32_t centreAlbum;
extern int32_t centreAlbumIndex;

enum SlotRole : int { FarLeftSlot = 0, LeftSlot, CentreSlot, RightSlot, FarRightSlot };

struct AlbumRing {
    ArtSlot slots[5];
    uint8_t roles[5] = { 0, 1, 2, 3, 4 }; // the slot that plays each SlotRole
    int preloadStage = 0;
    bool open = false; // between OpenAlbumRing and CloseAlbumRing: covers that arrive take their place
    // The albums the ring walks: the library's album list, handed over when
    // the ring opens.
    const SharedPathList* albums = nullptr;

    ArtSlot& Slot(SlotRole role) { return slots[roles[role]]; }
};

extern AlbumRing albumRing;

// Centres on the album whose folder equals, in any case, the track's
// ParentFolder. False, with nothing changed, when no album matches: the
// browser then stays closed.
bool FindCurrentAlbum(WideView trackPath);

// Fill a slot with the album one before, one after, two before or two after
// the centre; without such an album only the slot's shaped picture is
// emptied.
void LoadPrevSlot(ArtSlot& slot);
void LoadNextSlot(ArtSlot& slot);
void LoadFarPrevSlot(ArtSlot& slot);
void LoadFarNextSlot(ArtSlot& slot);

// Opening the browser: centres on the track's album and loads the centre
// slot; the neighbours follow on the preload timer's ticks. False when the
// track's album is not in the list. Covers are decoded on the picture
// worker: each shows the default picture until it arrives, then takes the
// shape of the role its slot has by then.
bool OpenAlbumRing(WideView trackPath, const SharedPathList& albums);
// The browser closes: covers still on their way are dropped and the shaped
// pictures emptied (their planes kept).
void CloseAlbumRing();
// One tick of the preload timer; false when the timer is to stop.
bool PreloadAlbumRing();
// One album on (right) or back (left), refilling the slot that comes in at
// the far end. False, with nothing changed, when there is no album there or
// the neighbours are still loading.
bool MoveAlbumRing(int direction);

} // namespace kiv
