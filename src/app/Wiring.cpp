#include "app/Wiring.h"

#include "app/Keyhold.h"
#include "app/Keys.h"
#include "app/MainWindow.h"
#include "app/MprisBridge.h"
#include "app/PhoneServices.h"
#include "app/ProgramOptions.h"
#include "app/Timers.h"
#include "device/Status.h"
#include "device/StatusListener.h"
#include "library/LibraryLists.h"
#include "library/PlayOrder.h"
#include "library/PlayPosition.h"
#include "library/StartFolders.h"
#include "media/AlbumRing.h"
#include "player/SystemVersion.h"

#include "library/LibraryListener.h"
#include "media/ArtListener.h"
#include "media/TrackDisplay.h"
#include "platform/registry/Registry.h"
#include "platform/window/MessageLoop.h"
#include "player/PlaybackState.h"
#include "player/PlayerHost.h"
#include "player/PlayerListener.h"
#include "render/DecodeWorker.h"
#include "render/Layout.h"
#include "render/RenderText.h"
#include "render/Skin.h"
#include "settings/LanguageStrings.h"
#include "settings/SettingsStore.h"
#include "ui/Kinetic.h"
#include "ui/ScreenListeners.h"
#include "ui/Touch.h"
#include "ui/UiState.h"

namespace kiv {
namespace {

void WireListeners()
{
    // The screens draw what the player and the library report; MPRIS
    // follows the same texts; the play order moves on when a track is over.
    playerListeners.Add(&screensPlayerListener);
    playerListeners.Add(&mprisTrackListener);
    playerListeners.Add(&playOrderPlayerListener);
    libraryListeners.Add(&screensLibraryListener);
    statusListeners.Add(&screensStatusListener);
    artListeners.Add(&screensArtListener);
    artListeners.Add(&mprisTrackListener);
}

} // namespace

void WireSubsystems()
{
    WireListeners();
    // Decoded pictures come back to the main thread through their window.
    RegisterWindowProc(PicturesWindowId, PicturesWindowProc);
    // The panel's power, the orientation sensor, the sound output.
    WirePhoneServices();
}

} // namespace kiv
