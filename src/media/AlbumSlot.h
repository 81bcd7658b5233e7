#pragma once

#include "media/ArtSlot.h"
#include "base/Text.h"

namespace kiv {

enum SlotSide : int { SlotLeft = 0, SlotRight = 1 };

// Fills folder, album, artist and cover from the folder's first track (in
// file-system order) and its art; the embedded picture goes to "kivaf.bmp".
void LoadAlbumSlot(WideView folder, ArtSlot& slot);

// Warps the cover for a place in the row of covers: step 0 is the centre,
// steps 1-4 lean away from it on the given side. Sets shaped, x and y.
void ShapeSlot(ArtSlot& slot, int step, SlotSide side);

// The centre cover as it opens: the whole cover with its reflection.
void ShapeCentreSlot(ArtSlot& slot);

} // namespace kiv
