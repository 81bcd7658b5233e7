/*
 * Gathers the pictures other modules own into one LayoutPictures by address, so the result follows
 * their later changes.
 */
#include "ui/ShownPictures.h"

#include "media/NowPlayingArt.h"
#include "ui/AlbumBrowser.h"
#include "ui/TimeTexts.h"
#include "ui/TrackTexts.h"

namespace kiv {

LayoutPictures ShownLayoutPictures()
{
    LayoutPictures shown;
    // Null marks art that is not loaded; the text pictures get their address whatever they hold.
    shown.art = nowPlayingArt.artLoaded ? &nowPlayingArt.imgArt : nullptr;
    shown.titleText = &imgTitleText;
    shown.titleTextFull = &imgTitleTextFull;
    shown.albumText = &imgAlbumText;
    shown.artistText = &imgArtistText;
    shown.trackCountText = &imgTrackCountText;
    shown.browserAlbumText = &imgBrowserAlbumText;
    shown.browserArtistText = &imgBrowserArtistText;
    shown.elapsedText = &imgElapsedText;
    return shown;
}

} // namespace kiv
