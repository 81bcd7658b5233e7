/*
 * Gives the program's global records their default values again and empties the listener lists, so
 * that a second run in the same process starts without traces of the first. A new global record
 * has to be added here too, or its value from one run shows up in the next.
 */
#include "app/RunState.h"

#include "app/CommandQueue.h"
#include "app/Keys.h"
#include "app/MainWindow.h"
#include "app/ShutDown.h"
#include "base/Log.h"
#include "base/ViewMode.h"
#include "device/DisplayState.h"
#include "device/Power.h"
#include "device/StatusListener.h"
#include "device/StatusValues.h"
#include "device/Telephony.h"
#include "library/LibraryListener.h"
#include "library/LibraryLists.h"
#include "library/PlayPosition.h"
#include "media/AlbumRing.h"
#include "media/ArtListener.h"
#include "media/NowPlayingArt.h"
#include "player/PlaybackOptions.h"
#include "player/PlaybackState.h"
#include "player/PlayerListener.h"
#include "player/SystemVersion.h"
#include "render/DecodeWorker.h"
#include "render/Layout.h"
#include "settings/LanguageStrings.h"
#include "settings/Settings.h"
#include "ui/AlbumBrowser.h"
#include "ui/RowRing.h"
#include "ui/TouchState.h"
#include "ui/UiState.h"

namespace kiv {

void ResetRunState()
{
    // First: a picture decoded for the last run must not land in this one.
    ResetPictureDecodes();
    settings = Settings();
    SetDebugLogging(false);
    languageStrings = LanguageStrings();
    layoutMetrics = LayoutMetrics();
    libraryLists = LibraryLists();
    ResetPlayPosition();
    playback = PlaybackState();
    playbackOptions = PlaybackOptions();
    ClearQueuedCommands();
    // Plain variables such as this one have no fresh record to be assigned from, so their starting
    // values are written out and must be kept in step with their definitions.
    osMinorVersion = 2;
    statusValues = StatusValues();
    displayState = DisplayState();
    displayKeyOff = false;
    telephonyState = TelephonyState();
    powerState = PowerState();
    nowPlayingArt = NowPlayingArt();
    albumRing = AlbumRing();
    centreAlbum = -1;
    centreAlbumIndex = 0;
    uiState = UiState();
    touchState = TouchState();
    albumBrowser = AlbumBrowserState();
    rowRing = RowRing();
    viewMode = MusicList;
    ResetMainWindow();
    ResetShutDown();

    // Whoever listened before the reset has to register again to hear of the next run.
    playerListeners.Clear();
    libraryListeners.Clear();
    artListeners.Clear();
    statusListeners.Clear();
}

} // namespace kiv
