/*
 * Owns the media engine's life and carries out the operations on it: starting, pausing, seeking,
 * restarting and reading position and length. CreatePlayer comes first, then ApplyPlayerSettings,
 * and ReleasePlayer ends it; between them StartTrack loads a path, resets the shared playback
 * state and tells playerListeners what to show. The engine's events return later through the sink
 * and the message queue, and their handlers call RestorePosition and RefreshMediaInfo to finish
 * what StartTrack left pending. Most operations do nothing without an engine.
 */
#include "player/PlayerHost.h"
#include "base/TimerIds.h"

#include "base/Log.h"
#include "media/SharedMediaFile.h"
#include "media/TrackDisplay.h"
#include "platform/clock/Clock.h"
#include "platform/registry/Registry.h"
#include "platform/window/MessageLoop.h"
#include "player/LibraryFiles.h"
#include "player/PlaybackOptions.h"
#include "player/PlayerListener.h"
#include "player/SystemVersion.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

namespace kiv {

PlayerHost playerHost;

namespace {

// Title, album and artist wrap, centred, in a box 70 pixels narrower than
// the display; the full title and the track count stand on one line.
constexpr TextPictureStyle WrappedText { 17, true, -70 };
constexpr TextPictureStyle LineText { 0, false, 0 };

// Registry texts are read into buffers of 260 characters.
constexpr size_t MaxRegistryText = 259;
constexpr char16_t SkinsKey[] = u"SOFTWARE\\Microsoft\\MediaPlayer\\Skins";

// Null until an engine exists, so callers check it. No lock is taken, which limits it to the main
// thread; GetPositionUs locks for itself instead.
MediaEngine* Player()
{
    return playerHost.player.get();
}

// Unadvise comes first because the engine was given a bare pointer to the sink, and the sink is
// destroyed last for the same reason. The lock keeps GetPositionUs on another thread from using an
// engine that is being destroyed.
void ReleaseEngine()
{
    if (playerHost.player && playerHost.advised)
        playerHost.player->Unadvise();
    playerHost.advised = false;
    std::lock_guard lock(playerHost.engineMutex);
    playerHost.player.reset();
    playerHost.sink.reset();
}

// The engine is built before the lock is taken, so a slow creation does not hold up GetPositionUs.
// A failed creation leaves player null, which CreatePlayer tests.
void MakeEngine(const WideString& name)
{
    auto engine = CreateMediaEngine(name);
    std::lock_guard lock(playerHost.engineMutex);
    playerHost.player = std::move(engine);
}

} // namespace

// On each failure after the media library is hidden it stays hidden; the start-up code has to call
// RestoreMediaLibrary.
int32_t CreatePlayer()
{
    // Settings are loaded by now; a pending seek starts from the position
    // the last run ended at.
    playback.resumePosition = settings.lastDuration;

    HideMediaLibrary();
    LogDebug("Init WMP");

    // The name of the engine stands where the phone kept the player
    // control's class identifier.
    WideString engineName;
    if (!RegReadText(HKEY_CLASSES_ROOT, u"WMPlayer.OCX\\CLSID", u"", &engineName)
        || engineName.size() > MaxRegistryText) {
        LogMessage("Init WMP: no engine named");
        return -1;
    }

    LogMessage("Init WMP 0");
    MakeEngine(engineName);
    if (!playerHost.player) {
        // A first failure is answered by copying the default skin's name into OCXSkin, if it can
        // be read, and then trying once more with the same engine name.
        WideString skin;
        if (RegReadText(HKEY_LOCAL_MACHINE, SkinsKey, u"DefaultPortraitSkin", &skin) && skin.size() <= MaxRegistryText)
            RegWriteText(HKEY_LOCAL_MACHINE, SkinsKey, u"OCXSkin", skin);
        MakeEngine(engineName);
        if (!playerHost.player) {
            LogMessage("Init WMP: no engine %s", Utf8(engineName).c_str());
            return -1;
        }
    }

    LogMessage("Init WMP 1");
    LogMessage("Init WMP 2");
    LogMessage("Init WMP 3");
    playerHost.sink = std::make_unique<PlayerEventSink>();
    LogMessage("WMP %s", Utf8(playerHost.player->VersionInfo()).c_str());
    LogMessage("Init WMP 4");
    LogMessage("Init WMP 5");
    // If connecting fails, advised is still false, so ReleaseEngine skips Unadvise and only frees
    // the engine and the sink.
    if (!playerHost.player->Advise(playerHost.sink.get())) {
        ReleaseEngine();
        return -1;
    }
    playerHost.advised = true;
    LogMessage("Init WMP Good");
    return 0;
}

bool ApplyPlayerSettings()
{
    // Has to run before SetReplayGain below, which passes on the values read here.
    ReadPlaybackOptions();
    if (MediaEngine* player = Player()) {
        player->SetVolume(settings.musicVolume & 0xFF);
        player->SetAutoStart(false);
        player->SetReplayGain(
            playbackOptions.replayGain, playbackOptions.replayGainPreampDb, playbackOptions.replayGainPreventClipping);
    }
    return CreateSharedMediaFile();
}

int32_t StartTrack(const WideString& path, int32_t startSeconds, bool startPaused, AlbumPlace place)
{
    LogDebug("Play:%s %d", Utf8(path).c_str(), startSeconds);
    KillTimer(MainWindowId, TimerPosition);
    TrackInfo info;

    MediaEngine* player = Player();
    // A refused path returns before the playback state, the saved status or the listeners are
    // touched.
    if (!player || !player->SetUrl(path)) {
        LogMessage("Play refused: %s", Utf8(path).c_str());
        return -1;
    }
    // A delayed move past the previous track is overtaken by this start.
    KillTimer(MainWindowId, TimerSkipDelay);
    playback.trackLoaded = true;

    if (startPaused) {
        playback.paused = true;
    } else {
        // Auto-start is turned off in ApplyPlayerSettings, so setting the path alone does not
        // begin playback.
        player->Play();
        playback.paused = false;
    }
    SaveNumber(u"Status", playback.paused ? 1 : 0);

    if (startSeconds != 0) {
        playback.positionSeconds = startSeconds;
        // The pending seek goes where this start asks, whatever an earlier
        // drag left in resumePosition.
        playback.resumePosition = startSeconds;
        playback.restorePositionPending = true;
    } else {
        playback.positionSeconds = 0;
    }

    MediaFile* mediaFile = SharedMediaFile();
    // Whole seconds, cut down: 215900 ms gives 215. It is 0 when the file cannot be opened, until
    // RefreshMediaInfo gets a length from the engine.
    playback.durationSeconds = mediaFile && mediaFile->Open(path) ? mediaFile->GetDurationMs() / 1000 : 0;

    bool tagged = ReadTrackDisplayInfo(path, info);
    if (tagged) {
        playerListeners.Notify(&PlayerListener::OnTrackText, TrackTextPicture::Album, info.album, WrappedText);
        playerListeners.Notify(&PlayerListener::OnTrackText, TrackTextPicture::Artist, info.artist, WrappedText);
    } else {
        // Clears the previous track's texts, so none of them lingers if the engine has no metadata
        // to offer either.
        for (TrackTextPicture picture :
            { TrackTextPicture::Title, TrackTextPicture::TitleFull, TrackTextPicture::Album, TrackTextPicture::Artist })
            playerListeners.Notify(&PlayerListener::OnTrackText, picture, WideString(),
                picture == TrackTextPicture::TitleFull ? LineText : WrappedText);
    }
    // Asks the next RefreshMediaInfo to take the texts from the engine.
    playback.useMediaMetadata = !tagged;
    playerListeners.Notify(&PlayerListener::OnTrackText, TrackTextPicture::Title, info.title, WrappedText);
    playerListeners.Notify(&PlayerListener::OnTrackText, TrackTextPicture::TitleFull, info.title, LineText);
    if (mediaFile)
        mediaFile->Close();

    playerListeners.Notify(&PlayerListener::OnTrackTextsChanged);
    playerListeners.Notify(&PlayerListener::OnTimeShown, playback.positionSeconds);
    char trackCount[32];
    // Row 3 of 12 gives "3 of 12". Two 32-bit numbers at their longest need 27 characters with the
    // terminator, so 32 are enough.
    std::snprintf(trackCount, sizeof trackCount, "%d of %d", int(place.row), int(place.count));
    playerListeners.Notify(&PlayerListener::OnTrackText, TrackTextPicture::TrackCount, Wide(trackCount), LineText);

    SaveCurrentTitle(info.title);
    // HandlePlayerCommand measures from this tick whether a track ended too soon, and the flag
    // below makes it ignore the first stopped event on Windows Mobile 5. Both are set before
    // OnTrackStarted, so listeners find the state complete.
    playback.trackStartTick = GetTickCount();
    playback.trackJustStarted = true;
    playerListeners.Notify(&PlayerListener::OnTrackStarted, path, startSeconds, startPaused);
    return 1;
}

// The position timer runs only while the track plays, so it is started and killed along with the
// paused flag. The flag is also saved as Status, 1 for paused.
void TogglePause()
{
    MediaEngine* player = Player();
    if (!player)
        return;
    if (playback.paused) {
        SetTimer(MainWindowId, TimerPosition, 1000);
        player->Play();
        playback.paused = false;
        SaveNumber(u"Status", 0);
        LogMessage("unpaused");
    } else {
        KillTimer(MainWindowId, TimerPosition);
        player->Pause();
        playback.paused = true;
        SaveNumber(u"Status", 1);
        LogMessage("paused");
    }
}

int32_t GetPositionSeconds()
{
    MediaEngine* player = Player();
    double seconds = player ? player->GetCurrentPosition() : 0;
    // Written as a negated test so that NaN gives 0 as well as negative values. The upper limit
    // below avoids converting a double that does not fit; 83.9 becomes 83.
    if (!(seconds > 0))
        return 0;
    return seconds >= 2147483647.0 ? 2147483647 : int32_t(seconds);
}

// Leaves positionSeconds alone, unlike SeekToUs; callers that show the position must update it
// themselves.
void SeekTo(int32_t seconds)
{
    MediaEngine* player = Player();
    if (!player)
        return;
    LogDebug("playState %d %d", player->GetPlayState(), seconds);
    player->SetCurrentPosition(double(seconds));
    ++playback.seekNumber;
}

void SeekToUs(int64_t positionUs)
{
    MediaEngine* player = Player();
    if (!player || positionUs < 0)
        return;
    LogDebug("playState %d %lld us", player->GetPlayState(), (long long)positionUs);
    player->SetCurrentPosition(double(positionUs) / 1e6);
    // 83500000 us seeks to 83.5 s and stores 83. The minimum is taken in 64 bits, before
    // narrowing, so a huge position cannot wrap.
    playback.positionSeconds = int32_t(std::min<int64_t>(positionUs / 1000000, INT32_MAX));
    ++playback.seekNumber;
}

// The lock is held across the engine call, so the engine cannot be released midway. The mutex is
// not recursive: never call this while holding engineMutex.
int64_t GetPositionUs()
{
    std::lock_guard lock(playerHost.engineMutex);
    if (!playerHost.player)
        return -1;
    double seconds = playerHost.player->GetCurrentPosition();
    // Below 9e12 seconds the product stays under 9e18, which fits in 64 bits. NaN fails the
    // comparisons and gives -1; 0 is a valid position.
    return seconds >= 0 && seconds < 9e12 ? int64_t(std::llround(seconds * 1e6)) : -1;
}

int64_t GetDurationUs()
{
    MediaEngine* player = Player();
    double seconds = player ? player->GetDuration() : 0;
    // Here 0 means the length is not known yet, so it gives -1, unlike a position of 0.
    return seconds > 0 && seconds < 9e12 ? int64_t(std::llround(seconds * 1e6)) : -1;
}

int32_t GetVolume()
{
    MediaEngine* player = Player();
    return player ? (player->GetVolume() & 0xFF) : 0;
}

void SetVolume(uint8_t value)
{
    if (MediaEngine* player = Player())
        player->SetVolume(value);
}

// Called when the engine reports buffering on Windows Mobile 6, or a track start on Windows Mobile
// 5. A playing track is paused around the seek. On version 6 it resumes here and the pending flag
// is cleared; on version 5 the flag must stay set, because the handler of the paused event checks
// it before calling Play.
void RestorePosition()
{
    MediaEngine* player = Player();
    if (!playback.restorePositionPending || !player)
        return;
    bool windowsMobile6 = osMinorVersion >= 2;
    if (playback.paused) {
        SeekTo(playback.resumePosition);
    } else {
        player->Pause();
        SeekTo(playback.resumePosition);
        if (windowsMobile6)
            player->Play();
    }
    // On Windows Mobile 5 the paused event that the pause brings finishes
    // the job.
    if (windowsMobile6)
        playback.restorePositionPending = false;
}

// May run several times for a track: the length is refreshed each time, but the texts are taken
// only once, as useMediaMetadata is cleared at the end. An empty title, album or artist leaves the
// text already shown.
void RefreshMediaInfo()
{
    MediaEngine* player = Player();
    if (!player)
        return;
    int32_t count = player->GetPlaylistCount();
    LogDebug("PlayList: %d %d", count, playback.restorePositionPending ? 1 : 0);
    if (count > 0) {
        // An engine that does not know the length yet says 0; the length
        // the file's headers gave stands until it does.
        double seconds = player->GetDuration();
        if (seconds >= 1 && seconds < 2147483647.0)
            playback.durationSeconds = int32_t(seconds);
    }
    if (playback.useMediaMetadata) {
        WideString title = player->GetItemInfo(u"Title");
        WideString album = player->GetItemInfo(u"Album");
        WideString artist = player->GetItemInfo(u"Artist");
        if (!title.empty()) {
            playerListeners.Notify(&PlayerListener::OnTrackText, TrackTextPicture::Title, title, WrappedText);
            playerListeners.Notify(&PlayerListener::OnTrackText, TrackTextPicture::TitleFull, title, LineText);
        }
        if (!album.empty())
            playerListeners.Notify(&PlayerListener::OnTrackText, TrackTextPicture::Album, album, WrappedText);
        if (!artist.empty())
            playerListeners.Notify(&PlayerListener::OnTrackText, TrackTextPicture::Artist, artist, WrappedText);
        playerListeners.Notify(&PlayerListener::OnTrackTextsChanged);
    }
    playback.useMediaMetadata = false;
}

void RestartTrack()
{
    MediaEngine* player = Player();
    if (!player)
        return;
    player->Stop();
    player->Play();
    // Going back to the start is a jump, so remote controls must be told of it as of a seek.
    ++playback.seekNumber;
    // A start like any other: the stopped event the stop brings must not
    // count as the end of the track on Windows Mobile 5.
    playback.trackStartTick = GetTickCount();
    playback.trackJustStarted = true;
    playerListeners.Notify(&PlayerListener::OnTrackRestarted);
}

void StopPlayback()
{
    if (MediaEngine* player = Player())
        player->Stop();
}

// Events are disconnected before Close, while the sink still exists. Clearing advised keeps
// ReleaseEngine from calling Unadvise a second time. With no player left, a repeated call has
// nothing to close.
void ReleasePlayer()
{
    if (playerHost.player && playerHost.advised)
        playerHost.player->Unadvise();
    playerHost.advised = false;
    if (MediaEngine* player = Player())
        player->Close();
    ReleaseEngine();
}

} // namespace kiv
