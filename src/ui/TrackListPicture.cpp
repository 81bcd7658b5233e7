#include "ui/TrackListPicture.h"

#include "library/PlayPosition.h"
#include "media/SharedMediaFile.h"
#include "media/TrackDisplay.h"
#include "render/DrawImage.h"
#include "render/ImageOps.h"
#include "render/Layout.h"
#include "render/RenderText.h"
#include "render/Skin.h"
#include "ui/FormatTime.h"
#include "ui/UiState.h"

#include <algorithm>

namespace kiv {

Image imgTrackList;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0;

Image imgScratch;
MediaFile rowReader; // the rows' titles and lengths

// Draws the scratch text into the list, its first `maxHeight` rows centred
// in the band that starts at bandTop.
void DrawText(int x, int bandTop, int bandHeight, int maxHeight)
{
    int h = std::min(imgScratch.height, maxHeight);
    if (h <= 0)
        return;
    DrawImageInto(imgTrackList, &screen, imgScratch, x, bandTop + (bandHeight - h) / 2, 0, h, 0, 0, BlitKeyed, 32);
}

// The 30 units of a title hold two lines; a longer title ends in an
// ellipsis instead of a third line cut through.
constexpr int kTitleLines = 2;

} // namespace

void BuildTrackListPicture()
{
    const int s = layoutMetrics.scale;
    const int R = layoutMetrics.listRowHeight;
    const int n = int(playPosition.albumTracks.size());
    int width = layoutMetrics.drawRotation != 0 ? layoutMetrics.screenHeight : layoutMetrics.screenWidth;
    // An empty album has no rows; ScaleImage would take a zero height as
    // the background's own.
    if (n == 0 || !ScaleImage(imgTrackList, imgListBackground, width, n * R, false)) {
        ResetImage(imgTrackList, false);
        uiState.trackListImageValid = true;
        return;
    }
    int titleBoxAdjust = -68 * s;
    if (layoutMetrics.displayRotation != 0)
        titleBoxAdjust -= layoutMetrics.screenHeight - layoutMetrics.screenWidth;

    for (int i = 0; i < n; ++i) {
        int bandTop = R * i + 6;
        int bandHeight = R / 2;
        WideString number = Wide(std::to_string(i + 1));
        if (RenderText(imgScratch, &screen, 14 * s, 500, kWhite, number, DtSingleLine, 0, 0, kBlack))
            DrawText(3 * s, bandTop, bandHeight, imgScratch.height);

        const WideString& path = playPosition.albumTracks[size_t(i)];
        WideString title;
        int32_t durationMs = 0;
        if (MediaFile* reader = SharedMediaFile()) {
            reader->Open(path);
            ListRowTitle(reader, path);
            title = rowTitleText;
            durationMs = reader->GetDurationMs();
            reader->Close();
        }
        if (!title.empty()
            && RenderText(imgScratch, &screen, 14 * s, 500, kWhite, title, DtWordBreak | DtEndEllipsis, 1,
                titleBoxAdjust, kBlack, kTitleLines))
            DrawText(35 * s, bandTop, bandHeight, 30 * s);

        int seconds = durationMs / 1000;
        if (seconds >= 1
            && RenderText(imgScratch, &screen, 14 * s, 500, kWhite, FormatTime(seconds), DtSingleLine, 0, 0, kBlack))
            DrawText(imgTrackList.width - 33 * s + 2, bandTop, bandHeight, imgScratch.height);
    }
    uiState.trackListImageValid = true;
}

} // namespace kiv
