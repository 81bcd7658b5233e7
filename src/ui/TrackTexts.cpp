/*
 * Renders the playing track's texts into shared pictures and keeps the panel's title fitted to the
 * lines that artist and album leave free. The title's text and layout are remembered, so a later
 * artist or album can cause a new fit without the caller passing the title again. Such a refit can
 * change the title's width, so centring belongs after the last render.
 */
#include "ui/TrackTexts.h"

#include "render/Layout.h"
#include "render/RenderText.h"
#include "render/Screen.h"
#include "render/Skin.h"

#include <algorithm>

namespace kiv {

Image imgArtistText;
Image imgTitleText;
Image imgTitleTextFull;
Image imgAlbumText;
Image imgTrackCountText;
WideString trackTitleText;

namespace {

// The title as the player last gave it, so that it can be fitted again.
struct PanelTitle {
    WideString text;
    uint32_t format = 0;
    bool boxMode = false;
    int32_t boxAdjust = 0;
} panelTitle;

int LinesOf(const Image& picture)
{
    // Rounds up: a picture 33 high at textSize 16 counts as 3 lines, an empty one as 0.
    return layoutMetrics.textSize > 0 ? (picture.height + layoutMetrics.textSize - 1) / layoutMetrics.textSize : 0;
}

void FitPanelTitle()
{
    // Rounds down to whole lines: a band of 100 at textSize 24 holds 4, leaving the title 2 beside
    // a one-line artist and album.
    const int bandLines = layoutMetrics.textSize > 0 ? imgInfoBand.height / layoutMetrics.textSize : 0;
    const int lines = std::max(1, bandLines - LinesOf(imgArtistText) - LinesOf(imgAlbumText));
    const PanelTitle& t = panelTitle;
    RenderTrackText(imgTitleText, t.text, t.format | DtEndEllipsis, t.boxMode, t.boxAdjust, lines);
}

} // namespace

void RenderTrackText(Image& picture, WideView text, uint32_t format, bool boxMode, int32_t boxAdjust, int32_t maxLines)
{
    if (text.empty()
        || !RenderText(picture, &screen, layoutMetrics.textSize, 400, 0xFFFFFF, text, format, boxMode ? 1 : 0,
            boxAdjust, 0, maxLines))
        ResetImage(picture, false);
}

void RenderBrowserLine(Image& picture, WideView text)
{
    // The box is the display's width plus the adjustment.
    const int longSide = std::max(screen.width, screen.height);
    // On a 240 x 320 display at scale 1 the adjustment is 320 - 240 - 20 = 60, which makes the box
    // 300 wide.
    const int displayWidth = DisplayQuarterTurned() ? screen.height : screen.width;
    RenderTrackText(picture, text, DtSingleLine | DtCenter | DtEndEllipsis, true,
        longSide - displayWidth - 20 * layoutMetrics.scale);
}

void RenderPanelText(Image& picture, WideView text, uint32_t format, bool boxMode, int32_t boxAdjust)
{
    if (&picture == &imgTitleText) {
        panelTitle = { WideString(text), format, boxMode, boxAdjust };
        FitPanelTitle();
        return;
    }
    RenderTrackText(picture, text, format | DtEndEllipsis, boxMode, boxAdjust, 1);
    if (!panelTitle.text.empty())
        FitPanelTitle();
}

void CentreTrackTexts()
{
    // A text wider than the screen gets a negative position and loses both ends evenly: (240 -
    // 300) >> 1 is -30.
    layoutMetrics.titleX = (layoutMetrics.screenWidth - imgTitleText.width) >> 1;
    layoutMetrics.titleFullX = (layoutMetrics.screenWidth - imgTitleTextFull.width) >> 1;
    layoutMetrics.albumX = (layoutMetrics.screenWidth - imgAlbumText.width) >> 1;
    layoutMetrics.artistX = (layoutMetrics.screenWidth - imgArtistText.width) >> 1;
    layoutMetrics.trackCountX = (layoutMetrics.screenWidth - imgTrackCountText.width) >> 1;
}

} // namespace kiv
