#include "ui/ScreenListeners.h"

#include "library/LibraryLists.h"
#include "render/Layout.h"
#include "ui/AlbumBrowser.h"
#include "ui/EmptyList.h"
#include "ui/FolderPage.h"
#include "ui/Kinetic.h"
#include "ui/ListTitle.h"
#include "ui/ScreenChanged.h"
#include "ui/TimeTexts.h"
#include "ui/Touch.h"
#include "ui/TouchState.h"
#include "ui/TrackListPicture.h"
#include "ui/TrackRows.h"
#include "ui/TrackTexts.h"
#include "ui/UiState.h"
#include "ui/WaitIndicator.h"

#include <cstdio>
#include <iterator>

namespace kiv {

ScreensLibraryListener screensLibraryListener;
ScreensPlayerListener screensPlayerListener;
ScreensStatusListener screensStatusListener;
ScreensArtListener screensArtListener;

// The player's boxed texts keep 35 pixels from each edge on the phone's
// 240-pixel display; on the double class the corner buttons are twice as
// wide, so the margin doubles with them.
void RenderTrackTextPicture(TrackTextPicture which, const WideString& text, TextPictureStyle style)
{
    Image* const pictures[] = { &imgTitleText, &imgTitleTextFull, &imgAlbumText, &imgArtistText, &imgTrackCountText };
    const size_t index = size_t(which);
    if (index >= std::size(pictures))
        return;
    if (which == TrackTextPicture::TitleFull)
        trackTitleText = text;
    const bool topPanel
        = which == TrackTextPicture::Title || which == TrackTextPicture::Artist || which == TrackTextPicture::Album;
    if (which == TrackTextPicture::TitleFull)
        RenderBrowserLine(imgTitleTextFull, text); // only the album browser shows it
    else if (topPanel)
        RenderPanelText(
            *pictures[index], text, uint32_t(style.format), style.boxMode, style.boxAdjust * layoutMetrics.scale);
    else
        RenderTrackText(
            *pictures[index], text, uint32_t(style.format), style.boxMode, style.boxAdjust * layoutMetrics.scale);
    CentreTrackTexts();
}

// The scan and the folder listing say they are busy when they start, again
// as they go on, and when they end.
void ScreensLibraryListener::OnLibraryBusy(bool busy)
{
    ShowWaitIndicator(busy);
}

void ScreensLibraryListener::OnTrackListScanned(int trackCount)
{
    RenderListTitle();
    ComputeListLimits(TrackListScreen, trackCount);
}

void ScreensLibraryListener::OnTrackListReset()
{
    InvalidateRowRing();
    RenderEmptyListText();
}

void ScreensLibraryListener::OnFolderListFilled(int entryCount)
{
    BuildFolderPage();
    ComputeListLimits(FolderPageList, entryCount);
}

void ScreensLibraryListener::OnFolderChosen()
{
    SlideInChosenFolder();
}

void ScreensLibraryListener::OnAlbumTracksRebuilt(int shownRow, int count)
{
    uiState.trackListImageValid = false;
    if (uiState.trackListShown)
        BuildTrackListPicture();
    ComputeListLimits(NowPlayingList, count);
    // The track was started before its album was listed: its "row of count"
    // is only known now.
    char text[32];
    std::snprintf(text, sizeof text, "%d of %d", shownRow, count);
    RenderTrackTextPicture(TrackTextPicture::TrackCount, Wide(text), TextPictureStyle {});
}

void ScreensLibraryListener::OnPlayPositionMoved()
{
    ZeroDragMotion();
    touchState.lists[NowPlayingList].springing = false;
}

void ScreensLibraryListener::OnTrackChosen()
{
    SlideToNowPlaying();
}

void ScreensLibraryListener::OnCurrentAlbumChanged(const WideString& trackPath)
{
    BringAlbumBrowserTo(trackPath);
}

void ScreensPlayerListener::OnTrackText(TrackTextPicture which, const WideString& text, TextPictureStyle style)
{
    RenderTrackTextPicture(which, text, style);
}

void ScreensPlayerListener::OnTrackTextsChanged()
{
    CentreTrackTexts();
}

void ScreensPlayerListener::OnTimeShown(int32_t seconds)
{
    UpdateTimeTexts(seconds);
}

// A new clock text: the next tick has something to show.
void ScreensStatusListener::OnClockTextChanged()
{
    uiState.screenLive = true;
}

void ScreensArtListener::OnNowPlayingArtLoaded(const WideString&, const WideString&)
{
    MarkScreenChanged();
}

void ScreensArtListener::OnAlbumCoverLoaded(bool centre)
{
    // The back of the centre cover carries a small copy of it.
    if (centre)
        albumBrowser.backPictureAlbum = -1;
    MarkScreenChanged();
}

} // namespace kiv
