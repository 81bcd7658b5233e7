#include "ui/ConnectScreens.h"

#include "library/LibraryHooks.h"
#include "media/NowPlayingArt.h"
#include "render/Layout.h"
#include "ui/FolderPage.h"
#include "ui/ListTitle.h"
#include "ui/TimeTexts.h"
#include "ui/TrackListPicture.h"
#include "ui/TrackRows.h"
#include "ui/TrackTexts.h"
#include "ui/UiState.h"

namespace kiv {

void ConnectScreens()
{
    layoutPictures.art = &nowPlayingArt.imgArt;
    layoutPictures.artLoaded = &nowPlayingArt.artLoaded;
    layoutPictures.titleText = &imgTitleText;
    layoutPictures.titleTextFull = &imgTitleTextFull;
    layoutPictures.albumText = &imgAlbumText;
    layoutPictures.artistText = &imgArtistText;
    layoutPictures.trackCountText = &imgTrackCountText;
    layoutPictures.elapsedText = &imgElapsedText;

    libraryHooks.trackListScanned = [](int) { RenderListTitle(); };
    libraryHooks.resetTrackList = [] { InvalidateRowRing(); };
    libraryHooks.folderListFilled = [](int) { BuildFolderPage(); };
    playOrderHooks.albumTracksRebuilt = [](int, int) {
        uiState.trackListImageValid = false;
        if (uiState.trackListShown)
            BuildTrackListPicture();
    };
}

} // namespace kiv
