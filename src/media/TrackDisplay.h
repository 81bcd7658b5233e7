#pragma once

#include "base/Text.h"
#include "media/TrackInfo.h"

namespace kiv {

class MediaFile;

// The title a track without one is shown with: its file name after the last
// "/" that stands at position 2 or later, without its last four characters
// (the extension); empty when there is no such "/".
WideString FileTitle(WideView path);

// Fills a cleared TrackInfo for the now-playing screen, writing an embedded
// picture to "kiv.bmp" (deleted first). True when the tag has a title, or
// else when the album or the artist is known; a missing title becomes the
// file's.
bool ReadTrackDisplayInfo(WideView path, TrackInfo& info);

// The track lists' title of an open track, into rowTitleText. False only
// without a reader.
bool ListRowTitle(MediaFile* reader, WideView path);

// Holds at most 254 characters.
extern WideString rowTitleText;

} // namespace kiv
