#include "app/Wiring.h"

#include "app/Keyhold.h"
#include "app/Keys.h"
#include "app/MainWindow.h"
#include "app/ProgramOptions.h"
#include "app/ShellHooks.h"
#include "app/ShellState.h"
#include "app/Timers.h"
#include "device/DeviceHooks.h"
#include "device/Status.h"
#include "library/ConnectLibrary.h"
#include "library/LibraryHooks.h"
#include "library/LibraryLists.h"
#include "library/PlayOrder.h"
#include "library/PlayPosition.h"
#include "library/StartFolders.h"
#include "media/AlbumRing.h"
#include "media/ArtHooks.h"
#include "media/TrackDisplay.h"
#include "platform/registry/Registry.h"
#include "player/PlaybackState.h"
#include "player/PlayerHooks.h"
#include "player/PlayerHost.h"
#include "render/Layout.h"
#include "render/RenderText.h"
#include "render/Skin.h"
#include "render/SkinConnections.h"
#include "settings/LanguageStrings.h"
#include "settings/SettingsStore.h"
#include "ui/ConnectScreens.h"
#include "ui/Kinetic.h"
#include "ui/ScreenHooks.h"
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
void (*saveCurrentAlbum)(WideView) = nullptr;

// The art loader records the picture it shows as "CurrentAlbum"; MPRIS
// hands the same file to the desktop.
void WatchArtPath()
{
    saveCurrentAlbum = artHooks.saveCurrentAlbum;
    artHooks.saveCurrentAlbum = [](WideView text) {
        currentArtPath = WideString(text);
        if (saveCurrentAlbum)
            saveCurrentAlbum(text);
    };
}

void WirePlayer()
{
    playerHooks.osMinorVersion = [] { return osMinorVersion; };
}

// What the now-playing screen is given to show is what MPRIS shows too.
void WatchTrackTexts()
{
    auto screens = playerHooks.renderTrackText;
    playerHooks.renderTrackText = [screens](TrackTextPicture which, const WideString& text, TextPictureStyle style) {
        if (which == TrackTextPicture::Title)
            currentTexts.title = text;
        else if (which == TrackTextPicture::Album)
            currentTexts.album = text;
        else if (which == TrackTextPicture::Artist)
            currentTexts.artist = text;
        screens(which, text, style);
    };
}

// The screens and the skin, which set their own hooks into the player, the
// library and the layout.
void WireScreens()
{
    screenHooks.StartPeriodicTimers = StartPeriodicTimers;
    skinHooks.readSignalStrength = ReadSignalStrength;
    skinHooks.announceStart = [] { NotifyKeyhold(KeyholdPlayerStarted); };
    ConnectScreens();
    ConnectSkinToOtherParts();
    // After the screens: the touch handling chains onto their library hooks.
    ConnectTouch();
    touchHooks.armBacklightTimers = ArmBacklightTimers;
    touchHooks.hidePlayer = HidePlayer;
    shellHooks.KineticStep = KineticStep;
    shellHooks.PreloadAlbumArt = [](int) { PreloadAlbumRing(); };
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
    WirePlayer();
    // The library joins itself to the player, the art and the settings.
    ConnectLibrary();
    ConnectScanRootToSettings();
    WireDevice();
    WireScreens();
    WatchTrackTexts();
    WatchArtPath();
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
