#include "app/Wiring.h"

#include "app/MainWindow.h"
#include "app/ProgramOptions.h"
#include "app/ShellHooks.h"
#include "app/ShellState.h"
#include "app/Timers.h"
#include "device/DeviceHooks.h"
#include "library/LibraryHooks.h"
#include "library/LibraryLists.h"
#include "library/PlayOrder.h"
#include "library/PlayPosition.h"
#include "media/MediaFile.h"
#include "media/TagReader.h"
#include "platform/registry/Registry.h"
#include "platform/storage/Storage.h"
#include "player/LibraryFiles.h"
#include "player/PlaybackState.h"
#include "player/PlayerHooks.h"
#include "player/PlayerHost.h"
#include "settings/LanguageStrings.h"
#include "settings/SettingsStore.h"
#include "ui/UiState.h"

#include <memory>

namespace kiv {
namespace {

// The one inspector of audio files the player host uses for durations.
std::unique_ptr<MediaFile> sharedMediaFile;
// What the tags of the current track said, for MPRIS.
TrackTexts currentTexts;

HKEY HiveKey(RegistryHive hive) { return hive == RegistryHive::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

bool ReadTrackTexts(const WideString& path, TrackTexts& texts)
{
    TrackInfo info;
    bool tagged = ReadId3Tags(path, info, nullptr) && (!info.title.empty() || !info.artist.empty() || !info.album.empty());
    texts.title = info.title;
    texts.artist = info.artist;
    texts.album = info.album;
    if (texts.title.empty()) {
        // The file name without its extension stands in for a title.
        size_t slash = path.rfind(u'/');
        WideString name = slash == WideString::npos ? path : path.substr(slash + 1);
        size_t dot = name.rfind(u'.');
        texts.title = dot == WideString::npos ? name : name.substr(0, dot);
    }
    currentTexts = texts;
    return tagged;
}

void WirePlayer()
{
    playerHooks.setLibraryFilesAside = HideMediaLibrary;
    playerHooks.readEngineName = [](WideString& name) {
        if (!GetProgramOptions().engine.empty()) {
            name = Wide(GetProgramOptions().engine);
            return true;
        }
        return RegReadText(HKEY_CLASSES_ROOT, u"WMPlayer.OCX\\CLSID", u"", &name);
    };
    playerHooks.osMinorVersion = [] { return osMinorVersion; };
    playerHooks.createMediaFile = [] {
        sharedMediaFile = std::make_unique<MediaFile>();
        return true;
    };
    playerHooks.openMediaFile = [](const WideString& path) { return sharedMediaFile && sharedMediaFile->Open(path); };
    playerHooks.mediaFileDurationMs = [] { return sharedMediaFile ? uint32_t(sharedMediaFile->GetDurationMs()) : 0u; };
    playerHooks.closeMediaFile = [] {
        if (sharedMediaFile)
            sharedMediaFile->Close();
    };
    playerHooks.readTrackDisplayInfo = ReadTrackTexts;
    playerHooks.updateTimeTexts = [](int32_t seconds) { shellHooks.UpdateTimeTexts(seconds); };
    playerHooks.albumPosition = [](int32_t& row, int32_t& count) {
        row = currentRow;
        count = int32_t(albumTracks.size());
    };
    playerHooks.saveStatus = [](int32_t value) { SaveNumber(u"Status", value); };
    playerHooks.saveCurrentTitle = [](const WideString& title) { SaveCurrentTitle(title); };
    playerHooks.nextTrack = NextTrack;
    playerHooks.shuffleTrack = ShuffleTrack;
}

void WirePlayOrder()
{
    playOrderHooks.startTrack = [](const WideString& path, int32_t startSeconds, bool startPaused) {
        return int(StartTrack(path, startSeconds, startPaused));
    };
    playOrderHooks.isPaused = [] { return paused; };
    playOrderHooks.getPositionSeconds = GetPositionSeconds;
    playOrderHooks.rememberPosition = [](int32_t seconds) { positionSeconds = seconds; };
    playOrderHooks.restartTrack = [] { StartTrack(currentTrack, 0, paused); };
    playOrderHooks.dropPendingStart = [] { restorePositionPending = false; };
    playOrderHooks.saveLastFolder = [](const WideString&) { SaveLastFolder(); };
    SetScanRootSource([] { return scanRoot; });
    SetLastTrackSource([] { return LastTrackState {trackLoaded, currentTrack, paused, positionSeconds}; });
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
    deviceHooks.readText = [](RegistryHive hive, const char16_t* key, const char16_t* name, size_t maxBytes,
                              WideString& out) {
        WideString text;
        if (!RegReadText(HiveKey(hive), key, name, &text) || (text.size() + 1) * 2 > maxBytes)
            return false;
        out = text;
        return true;
    };
    deviceHooks.noServiceText = [] { return languageStrings.noService; };
    deviceHooks.flightModeText = [] { return languageStrings.flightMode; };
}

}  // namespace

void WireSubsystems()
{
    WirePlayer();
    WirePlayOrder();
    WireDevice();
    shellHooks.NowPlaying = [] {
        NowPlayingInfo info;
        info.path = currentTrack;
        info.title = currentTexts.title;
        info.artist = currentTexts.artist;
        info.album = currentTexts.album;
        return info;
    };
}

}  // namespace kiv
