#pragma once

#include "base/Text.h"
#include "render/Image.h"

// The now-playing texts of the current track, rendered when a track starts
// and drawn by the top panel, the details overlay and the album browser.
namespace kiv {

extern Image imgArtistText;
extern Image imgTitleText;
extern Image imgTitleTextFull; // the whole title on one line
extern Image imgAlbumText;
extern Image imgTrackCountText; // "%d of %d"

// The current track's title as last rendered.
extern WideString trackTitleText;

// White on black at textSize, weight 400, in the given layout; an empty
// text empties the picture (its height then counts as 0).
void RenderTrackText(Image& picture, WideView text, uint32_t format, bool boxMode, int32_t boxAdjust);

// Centres the track texts horizontally (titleX, titleFullX, albumX,
// artistX, trackCountX).
void CentreTrackTexts();

} // namespace kiv
