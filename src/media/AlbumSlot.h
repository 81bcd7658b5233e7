#pragma once

#include "base/Text.h"
#include "media/ArtSlot.h"

namespace kiv {

enum SlotSide : int { SlotLeft = 0, SlotRight = 1 };

// The four corners a cover is warped to (top left, top right, bottom left,
// bottom right), in the shaped picture's pixels.
struct SlotCorners {
    int x0, y0, x1, y1, x2, y2, x3, y3;
};
// Where the corners of a cover go for a place in the row of covers.
SlotCorners ShapeCorners(const Image& cover, int step, SlotSide side);

// Fills folder, album, artist and cover from the folder's first track (in
// file-system order) and its art; the embedded picture goes to "kivaf.bmp".
void LoadAlbumSlot(WideView folder, ArtSlot& slot);

// Warps the cover for a place in the row of covers: step 0 is the centre,
// steps 1-4 lean away from it on the given side. Sets shaped, x and y.
void ShapeSlot(ArtSlot& slot, int step, SlotSide side);

// The centre cover as it opens: the whole cover with its reflection.
void ShapeCentreSlot(ArtSlot& slot);

} // namespace kiv
