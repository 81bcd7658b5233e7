#pragma once

#include "render/Image.h"

// What the track list screen says when it has no rows: that its folder
// does not exist, or that the folder holds no music, with a hint below.
// The words are the language strings'.
namespace kiv {

extern Image imgEmptyListText;
extern Image imgEmptyListHint;

// Renders the two pictures for the shown list: empty pictures while it has
// rows. Looks at the scanned folder once, so call it when the list changes.
void RenderEmptyListText();

// Draws them centred in the rows' area, moved with the list by offset
// pixels as the rows would be.
void DrawEmptyListText(int offset);

} // namespace kiv
