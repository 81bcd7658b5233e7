#pragma once

#include "base/Text.h"

// The two files that receive embedded pictures: for the current track and
// for the album browser.
namespace kiv {

WideString NowPlayingPictureFile();
WideString AlbumBrowserPictureFile();

} // namespace kiv
