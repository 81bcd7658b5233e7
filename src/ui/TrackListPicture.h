#pragma once

#include "render/Image.h"

// The playing album's numbered track list as one picture, so that
// scrolling it is a single copy.
namespace kiv {

extern Image imgTrackList;

// Renders every track row of the current album into imgTrackList and marks
// it valid.
void BuildTrackListPicture();

} // namespace kiv
