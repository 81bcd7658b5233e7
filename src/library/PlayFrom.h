#pragma once

#include "base/Text.h"

#include <cstdint>

// Starting a track the user tapped; each starts it playing from 0.
namespace kiv {

// A row of the track list (shownTracks): the scan shown is adopted for
// playback when it is not the one playing, and "LastFolder" is stored.
void PlayFromList(int32_t row);

// A row of the current album's track list (albumTracks).
void PlayFromAlbumTracks(int32_t row);

// A row of the track list on the back of the album browser's centre cover,
// with that track's path.
void PlayFromBrowsedAlbum(int32_t row, const WideString& path);

} // namespace kiv
