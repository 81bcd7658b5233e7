#pragma once

#include "library/LibraryListener.h"
#include "media/AlbumRing.h"
#include "media/ArtListener.h"
#include "platform/clock/Clock.h"
#include "platform/clock/sim/SimClock.h"
#include "platform/media/sim/SimEngine.h"
#include "platform/registry/Registry.h"
#include "platform/window/sim/SimMessageLoop.h"
#include "player/PlaybackState.h"
#include "player/PlayerHost.h"
#include "player/PlayerListener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiv::test {

// The real player host on the simulated engine, and a record of what the
// play order made the player, the art loader and the screens do: the
// starts, restarts and art loads, and the library's events.
class PlayerWatch final : public PlayerListener, public LibraryListener, public ArtListener {
public:
    struct Start {
        WideString path;
        int32_t seconds;
        bool paused;
    };
    std::vector<Start> starts;
    std::vector<WideString> artLoads;
    std::vector<std::pair<int, int>> rebuilds; // shown row, count
    std::vector<WideString> browserMoves;
    int restarts = 0, dragResets = 0, nowPlayingShown = 0;

    // The player's paused flag, and the album the browser shows in its centre.
    bool& paused = kiv::playback.paused;
    int32_t& centreAlbum = centreAlbumIndex;
    // Where the album browser centres when it is brought to a track.
    int browserAnswer = 0;

    void Install()
    {
        SetMessageLoop(&loop);
        UseSimRegistry();
        RegWriteText(HKEY_CLASSES_ROOT, u"WMPlayer.OCX\\CLSID", u"", u"sim");
        ASSERT_EQ(CreatePlayer(), 0);
        ASSERT_TRUE(ApplyPlayerSettings());
        engine = dynamic_cast<SimEngine*>(playerHost.player.get());
        ASSERT_NE(engine, nullptr);
        playerListeners.Add(this);
        libraryListeners.Add(this);
        artListeners.Add(this);
    }

    void Uninstall()
    {
        playerListeners.Remove(this);
        libraryListeners.Remove(this);
        artListeners.Remove(this);
        ReleasePlayer();
        SetMessageLoop(nullptr);
        playback.paused = false;
        playback.trackLoaded = false;
        playback.positionSeconds = 0;
        playback.restorePositionPending = false;
        centreAlbumIndex = 0;
    }

    // The position the engine reports, in seconds.
    void SetPosition(int32_t seconds) { engine->SetPosition(seconds); }

    // Forgets what was asked; keeps the player's state. A start position
    // is left pending, so that a move that drops it shows.
    void ClearRecords()
    {
        starts.clear();
        artLoads.clear();
        rebuilds.clear();
        browserMoves.clear();
        restarts = dragResets = nowPlayingShown = 0;
        playback.restorePositionPending = true;
        playback.positionSeconds = -1;
    }

    // Whether the move dropped the pending start position.
    int Drops() const { return playback.restorePositionPending ? 0 : 1; }

    void OnTrackStarted(const WideString& path, int32_t startSeconds, bool startPaused) override
    {
        starts.push_back({ path, startSeconds, startPaused });
    }
    void OnTrackRestarted() override { ++restarts; }
    void OnNowPlayingArtLoaded(const WideString& folder, const WideString&) override { artLoads.push_back(folder); }
    void OnAlbumTracksRebuilt(int row, int count) override { rebuilds.push_back({ row, count }); }
    void OnPlayPositionMoved() override { ++dragResets; }
    void OnTrackChosen() override { ++nowPlayingShown; }
    void OnCurrentAlbumChanged(const WideString& path) override
    {
        browserMoves.push_back(path);
        centreAlbumIndex = browserAnswer;
    }

    // The player's timers and events queue here; the tests never run them.
    SimClock loopClock;
    SimMessageLoop loop { loopClock };
    SimEngine* engine = nullptr;
};

// A clock that stands still unless moved, so the shuffle's seed is known.
class StillClock : public Clock {
public:
    uint32_t now = 1000;
    uint32_t TickCount() override { return now; }
    LocalTime Now() override { return {}; }
    void Sleep(uint32_t milliseconds) override { now += milliseconds; }
};

} // namespace kiv::test
