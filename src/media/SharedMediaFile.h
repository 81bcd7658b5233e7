#pragma once

#include "media/MediaFile.h"

namespace kiv {

// The one MediaFile of the run, made when the player settings are applied
// and kept to the end; the current-track and album readers read through it
// too, so a file the player opened is not opened twice. Null before that.
MediaFile* SharedMediaFile();
bool CreateSharedMediaFile();

} // namespace kiv
