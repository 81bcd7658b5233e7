#pragma once

#include "base/Text.h"
#include "media/ArtSlot.h"

#include <functional>

namespace kiv {

enum SlotSide : int { SlotLeft = 0, SlotRight = 1 };

// The four corners a cover is warped to (top left, top right, bottom left,
// bottom right), in the shaped picture's pixels.
struct SlotCorners {
    int x0, y0, x1, y1, x2, y2, x3, y3;
};
// Where the corners of a cover go for a place in the row of covers.
SlotCorners ShapeCorners(const Image& cover, int step, SlotSide side);

// Fills folder, album and artist from the folder's first track (in
// file-system order), and the cover from its art: the embedded picture goes
// to "kivaf.bmp". The cover is decoded on the picture worker; until it
// arrives (or when it cannot be decoded) the slot holds the default
// picture's square. `arrived` runs on the main thread once the decoded
// cover is in the slot, unless the slot was refilled or dropped meanwhile.
using CoverArrived = std::function<void(ArtSlot& slot)>;
void LoadAlbumSlot(WideView folder, ArtSlot& slot, CoverArrived arrived);
// Forgets a cover still on its way to the slot.
void DropPendingCover(ArtSlot& slot);

// The centre cover at rest: flat, centred, low in the frame above the
// info band, but never above 16 units.
void PlaceCentreSlot(ArtSlot& slot);

// Warps the cover for a place in the row of covers: step 0 is the centre,
// steps 1-4 lean away from it on the given side. Sets shaped, x and y.
void ShapeSlot(ArtSlot& slot, int step, SlotSide side);

// The centre cover as it opens: the whole cover with its reflection.
void ShapeCentreSlot(ArtSlot& slot);

} // namespace kiv
