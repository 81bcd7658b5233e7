/*
 * Copies the values that decide how the screen looks out of their owners into one ShownState, so
 * that comparing two copies with == tells whether anything moved. Nothing is kept between calls
 * and nothing is written back.
 */
#include "ui/ShownState.h"

#include "base/ViewMode.h"
#include "device/StatusValues.h"
#include "library/LibraryLists.h"
#include "library/PlayPosition.h"
#include "media/AlbumRing.h"
#include "media/NowPlayingArt.h"
#include "player/PlaybackState.h"
#include "render/Screen.h"
#include "settings/Settings.h"
#include "ui/AlbumBrowser.h"
#include "ui/RowRing.h"

#include <algorithm>

namespace kiv {

// A field left out here keeps its default in every copy and can never differ, so a field added to
// ShownState has to be filled here as well.
ShownState CurrentShownState()
{
    ShownState s;
    s.view = viewMode;
    s.ui = uiState;
    s.touch = touchState;
    s.layout = layoutMetrics;

    s.suspended = screen.suspended;
    s.screenWidth = screen.width;
    s.screenHeight = screen.height;

    s.paused = playback.paused;
    s.trackLoaded = playback.trackLoaded;
    s.positionSeconds = playback.positionSeconds;
    s.durationSeconds = playback.durationSeconds;
    s.currentRow = playPosition.currentRow;
    // Only the count is taken: a list replaced by another of equal length does not differ through
    // this field.
    s.shownTracks = libraryLists.shownTracks.size();

    s.musicVolume = settings.musicVolume;
    s.repeatAlbum = settings.repeatAlbum;
    s.playShuffle = settings.playShuffle;

    s.artLoaded = nowPlayingArt.artLoaded;
    s.artX = nowPlayingArt.artX;
    s.artY = nowPlayingArt.artY;
    s.reflectionY = nowPlayingArt.reflectionY;

    s.backSideShown = albumBrowser.backSideShown;
    s.backScroll = albumBrowser.backScroll;
    s.backPictureAlbum = albumBrowser.backPictureAlbum;
    s.centreAlbum = centreAlbum;
    s.centreAlbumIndex = centreAlbumIndex;

    s.ringSize = rowRing.ringSize;
    s.ringHead = rowRing.ringHead;
    s.ringFirstRow = rowRing.ringFirstRow;

    const StatusValues& status = statusValues;
    // The four battery and charger values are atomics, loaded one by one, so a copy may mix two
    // updates.
    s.batteryPercent = status.batteryPercent;
    s.chargerState = status.chargerState;
    s.batteryPulse = status.batteryPulse;
    s.batteryFillColour = status.batteryFillColour;
    s.signalBars = status.signalBars;
    s.networkTextX = status.networkTextX;
    s.networkText = status.networkText;
    s.clockText = status.clockText;
    std::copy(std::begin(status.statusIcons), std::end(status.statusIcons), s.statusIcons.begin());
    return s;
}

} // namespace kiv
