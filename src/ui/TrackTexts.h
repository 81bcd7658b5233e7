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
// maxLines above 0 keeps that many lines, the last ending in "…" where
// the text was cut.
void RenderTrackText(
    Image& picture, WideView text, uint32_t format, bool boxMode, int32_t boxAdjust, int32_t maxLines = 0);

// The top panel's three texts share the lines its band holds: the artist
// and the album one line each, the title what is left (at least one), each
// ending in "…" where it is cut. Rendering the artist or the album fits
// the title again to what they leave it.
void RenderPanelText(Image& picture, WideView text, uint32_t format, bool boxMode, int32_t boxAdjust);

// A line of the album browser, which stands across the screen's long side:
// white at textSize, centred in a box as wide as that side less 10 units
// at each end, and ending in "…" where the text is longer.
void RenderBrowserLine(Image& picture, WideView text);

// Centres the track texts horizontally (titleX, titleFullX, albumX,
// artistX, trackCountX).
void CentreTrackTexts();

} // namespace kiv
