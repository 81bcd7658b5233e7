#include "ui/ConnectScreens.h"

#include "library/LibraryHooks.h"
#include "media/NowPlayingArt.h"
#include "player/PlayerHooks.h"
#include "render/Layout.h"
#include "ui/EmptyList.h"
#include "ui/FolderPage.h"
#include "ui/ListTitle.h"
#include "ui/TimeTexts.h"
#include "ui/Touch.h"
#include "ui/TrackListPicture.h"
#include "ui/TrackRows.h"
#include "ui/TrackTexts.h"
#include "ui/UiState.h"
#include "ui/WaitIndicator.h"

#include <iterator>

namespace kiv {

void ConnectScreens()
{
    // The pen, the album browser and the animations are the screens' too.
    ConnectTouch();

    layoutPictures.art = &nowPlayingArt.imgArt;
    layoutPictures.artLoaded = &nowPlayingArt.artLoaded;
    layoutPictures.titleText = &imgTitleText;
    layoutPictures.titleTextFull = &imgTitleTextFull;
    layoutPictures.albumText = &imgAlbumText;
    layoutPictures.artistText = &imgArtistText;
    layoutPictures.trackCountText = &imgTrackCountText;
    layoutPictures.elapsedText = &imgElapsedText;

    // The player renders the track texts into the screens' pictures. Its
    // boxed texts keep 35 pixels from each edge on the phone's 240-pixel
    // display; on the double class the corner buttons are twice as wide, so
    // the margin doubles with them.
    playerHooks.renderTrackText = [](TrackTextPicture which, const WideString& text, TextPictureStyle style) {
        Image* const pictures[]
            = { &imgTitleText, &imgTitleTextFull, &imgAlbumText, &imgArtistText, &imgTrackCountText };
        size_t index = size_t(which);
        if (index >= std::size(pictures))
            return;
        if (which == TrackTextPicture::TitleFull)
            trackTitleText = text;
        const bool topPanel
            = which == TrackTextPicture::Title || which == TrackTextPicture::Artist || which == TrackTextPicture::Album;
        if (topPanel)
            RenderPanelText(*pictures[index], text, uint32_t(style.format), style.boxMode, style.boxAdjust * scale);
        else
            RenderTrackText(*pictures[index], text, uint32_t(style.format), style.boxMode, style.boxAdjust * scale);
        CentreTrackTexts();
    };
    playerHooks.centreTrackTexts = CentreTrackTexts;
    playerHooks.updateTimeTexts = [](int32_t seconds) { UpdateTimeTexts(seconds); };

    libraryHooks.showWaitCursor = ShowWaitIndicator;
    libraryHooks.trackListScanned = [](int) { RenderListTitle(); };
    libraryHooks.resetTrackList = [] {
        InvalidateRowRing();
        RenderEmptyListText();
    };
    libraryHooks.folderListFilled = [](int) { BuildFolderPage(); };
    playOrderHooks.albumTracksRebuilt = [](int, int) {
        uiState.trackListImageValid = false;
        if (uiState.trackListShown)
            BuildTrackListPicture();
    };
}

} // namespace kiv
