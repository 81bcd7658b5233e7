#pragma once

#include "render/Layout.h"

// The pictures the screens show now, as the layout places and centres them:
// the now-playing art when it is loaded, the track texts, the album
// browser's captions and the elapsed time.
namespace kiv {

LayoutPictures ShownLayoutPictures();

} // namespace kiv
