#include "ui/TrackTexts.h"

#include "render/Layout.h"
#include "render/RenderText.h"
#include "render/Screen.h"

namespace kiv {

Image imgArtistText;
Image imgTitleText;
Image imgTitleTextFull;
Image imgAlbumText;
Image imgTrackCountText;
WideString trackTitleText;

void RenderTrackText(Image& picture, WideView text, uint32_t format, bool boxMode, int32_t boxAdjust)
{
    if (text.empty()
        || !RenderText(picture, &screen, textSize, 400, 0xFFFFFF, text, format, boxMode ? 1 : 0, boxAdjust, 0))
        ResetImage(picture, false);
}

void CentreTrackTexts()
{
    titleX = (screenWidth - imgTitleText.width) >> 1;
    titleFullX = (screenWidth - imgTitleTextFull.width) >> 1;
    albumX = (screenWidth - imgAlbumText.width) >> 1;
    artistX = (screenWidth - imgArtistText.width) >> 1;
    trackCountX = (screenWidth - imgTrackCountText.width) >> 1;
}

} // namespace kiv
