#include "app/Wiring.h"

#include "app/Keyhold.h"
#include "app/Keys.h"
#include "app/MainWindow.h"
#include "app/ProgramOptions.h"
#include "app/ShellHooks.h"
#include "player/SystemVersion.h"
#include "app/Timers.h"
#include "device/DeviceHooks.h"
#include "device/Status.h"
#include "library/LibraryLists.h"
#include "library/PlayOrder.h"
#include "library/PlayPosition.h"
#include "library/StartFolders.h"
#include "media/AlbumRing.h"
#include "media/ArtHooks.h"
#include "media/ArtListener.h"
#include "media/TrackDisplay.h"
#include "platform/registry/Registry.h"
#include "player/PlaybackState.h"
#include "player/PlayerHost.h"
#include "render/Layout.h"
#include "render/RenderText.h"
#include "render/Skin.h"
#include "settings/LanguageStrings.h"
#include "settings/SettingsStore.h"
#include "library/LibraryListener.h"
#include "player/PlayerListener.h"
#include "ui/Kinetic.h"
#include "ui/ScreenListeners.h"
#include "ui/Touch.h"
#include "ui/UiState.h"

namespace kiv {
namespace {

HKEY HiveKey(RegistryHive hive)
{
    return hive == RegistryHive::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// What the tags of the current track said, and the picture shown for it,
// for MPRIS.
TrackInfo currentTexts;
WideString currentArtPath;

// MPRIS hands the picture the now-playing screen shows to the desktop.
class ArtForMpris final : public ArtListener {
public:
    void OnNowPlayingArtLoaded(const WideString&, const WideString& picture) override { currentArtPath = picture; }
};
ArtForMpris artForMpris;

// What the tags of the current track said go to MPRIS as they go to the
// now-playing screen.
class TrackTextsForMpris final : public PlayerListener {
public:
    void OnTrackText(TrackTextPicture which, const WideString& text, TextPictureStyle) override
    {
        if (which == TrackTextPicture::Title)
            currentTexts.title = text;
        else if (which == TrackTextPicture::Album)
            currentTexts.album = text;
        else if (which == TrackTextPicture::Artist)
            currentTexts.artist = text;
    }
};
TrackTextsForMpris trackTextsForMpris;

void WireListeners()
{
    // The screens draw what the player and the library report; MPRIS
    // follows the same texts; the play order moves on when a track is over.
    playerListeners.Add(&screensPlayerListener);
    playerListeners.Add(&trackTextsForMpris);
    playerListeners.Add(&playOrderPlayerListener);
    libraryListeners.Add(&screensLibraryListener);
    artListeners.Add(&artForMpris);
}

void WireDevice()
{
    deviceHooks.isPaused = [] { return paused; };
    deviceHooks.togglePause = TogglePause;
    deviceHooks.isForeground = IsMainWindowForeground;
    deviceHooks.minimiseMainWindow = [] { ShowMainWindow(SW_MINIMIZE); };
    deviceHooks.armBacklightTimers = ArmBacklightTimers;
    deviceHooks.markScreenLive = [] { uiState.screenLive = true; };
    deviceHooks.readDword = [](RegistryHive hive, const char16_t* key, const char16_t* name, uint32_t& out) {
        return RegReadDword(HiveKey(hive), key, name, &out);
    };
    deviceHooks.readText
        = [](RegistryHive hive, const char16_t* key, const char16_t* name, size_t maxBytes, WideString& out) {
              WideString text;
              if (!RegReadText(HiveKey(hive), key, name, &text) || (text.size() + 1) * 2 > maxBytes)
                  return false;
              out = text;
              return true;
          };
    deviceHooks.renderStatusText = [](Image& target, const WideString& text) {
        RenderText(target, &screen, textSize, 400, 0xFFFFFF, text, DtSingleLine, 0, 0, 0);
    };
    deviceHooks.noServiceText = [] { return languageStrings.noService; };
    deviceHooks.flightModeText = [] { return languageStrings.flightMode; };
}

} // namespace

void WireSubsystems()
{
    WireListeners();
    WireDevice();
    // The album browser's ring walks the library's album list.
    artHooks.albumList = []() -> const std::vector<WideString>* { return &albumList; };
    shellHooks.NowPlaying = [] {
        NowPlayingInfo info;
        info.path = currentTrack;
        info.title = currentTexts.title;
        info.artist = currentTexts.artist;
        info.album = currentTexts.album;
        info.artPath = currentArtPath;
        return info;
    };
}

} // namespace kiv
