#pragma once

#include "base/Text.h"

#include <string>

// The play commands every remote control shares (the remote-control
// window, kivctl, MPRIS), so that each means the same whichever sent it.
// Main window's thread.
namespace kiv {

// Play/pause; with no track loaded yet, the track list's first row starts,
// as a tap on it would.
void PlayPauseOrStart();
// The play order's next track (shuffled with "PlayShuffle"); with no track
// loaded yet, the track list's first row.
void NextOrStart();
// Whether PlayPauseOrStart has anything to play.
bool CanPlay();

// Whether path names a track file or a folder that can be opened: an
// existing regular file with a track's name, or a folder. Any thread.
bool IsOpenablePath(const std::string& path);
// A folder becomes the scanned folder, as choosing it on screen makes it,
// and its first track plays; a track plays from its folder's list.
void PlayPath(const WideString& path);

} // namespace kiv
