#pragma once

#include "media/MediaFile.h"

namespace kiv {

// The one MediaFile of the run, made when the player settings are applied
// and kept to the end. Null before that.
MediaFile* SharedMediaFile();
bool CreateSharedMediaFile();

} // namespace kiv
