#pragma once

#include "base/Text.h"
#include "library/LibraryLists.h"
#include "render/Image.h"

#include <cstdint>
#include <vector>

// The album browser: the playing album's cover in the centre of a landscape
// row, two neighbours in perspective on each side, drawn turned by a
// quarter, and the card flip to the centre cover's back with its tracks.
namespace kiv {

struct AlbumBrowserState {
    bool backSideShown = false;
    int32_t backScroll = 0; // layout units, the list rules of the touch handling
    int32_t backPictureAlbum = -1; // the album imgAlbumBack was built for
    PathList backTracks; // the centre album's tracks, sorted, as its back lists them
    uint32_t enteredTick = 0;
};

extern AlbumBrowserState albumBrowser;
extern Image imgAlbumBack;
extern Image imgBrowserAlbumText, imgBrowserArtistText;
extern Image imgTurnedArt;

// The preload timer: its first two ticks load the neighbours.
constexpr uint32_t kAlbumPreloadPeriod = 50;

// From the now-playing screen, with drawRotation 1 or 4 to come.
void EnterAlbumBrowser(int rotation);
void LeaveAlbumBrowser();
// One album on or back; quick steps are unpaced and show three frames.
void BrowseNext(bool quick);
void BrowsePrevious(bool quick);
// The four side covers, as the redraw and the flip draw them.
void DrawSideCovers();
// The browser's body for the redraw, between the clear and the status bar.
void DrawAlbumBrowser();
// The back of the centre cover with the album's tracks, kept per album.
void BuildBackPicture();
// One tick of timer 1040.
void PreloadTick();
// Steps the open browser to the album of a track; returns centreAlbumIndex.
int BringAlbumBrowserTo(const WideString& trackPath);
// Whether the neighbours are loaded (browsing is refused before).
bool BrowserReady();
// The angles the last turn went through (tests).
const std::vector<int>& LastTurnAngles();

} // namespace kiv
