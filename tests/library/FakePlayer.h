#pragma once

#include "library/LibraryHooks.h"
#include "platform/clock/Clock.h"

#include <string>
#include <vector>

namespace kiv::test {

// Stands in for the player, the art loader, the album browser and the
// settings writer behind the play order's hooks, and records what they were
// asked.
struct FakePlayer {
    struct Start {
        WideString path;
        int32_t seconds;
        bool paused;
    };
    std::vector<Start> starts;
    std::vector<WideString> artLoads;
    std::vector<std::pair<int, int>> rebuilds;  // shown row, count
    std::vector<WideString> browserMoves;
    int restarts = 0, drops = 0, dragResets = 0, nowPlayingShown = 0;
    std::vector<int32_t> rememberedPositions;

    bool paused = false;
    int32_t position = 0;
    int centreAlbum = 0;
    int browserAnswer = 0;

    void Install()
    {
        current = this;
        playOrderHooks.startTrack = [](const WideString& path, int32_t seconds, bool paused) {
            current->starts.push_back({path, seconds, paused});
            current->paused = paused;
            return 1;
        };
        playOrderHooks.isPaused = [] { return current->paused; };
        playOrderHooks.getPositionSeconds = [] { return current->position; };
        playOrderHooks.rememberPosition = [](int32_t seconds) { current->rememberedPositions.push_back(seconds); };
        playOrderHooks.restartTrack = [] { ++current->restarts; };
        playOrderHooks.dropPendingStart = [] { ++current->drops; };
        playOrderHooks.loadNowPlayingArt = [](const WideString& folder) { current->artLoads.push_back(folder); };
        playOrderHooks.albumTracksRebuilt = [](int row, int count) { current->rebuilds.push_back({row, count}); };
        playOrderHooks.resetNowPlayingDrag = [] { ++current->dragResets; };
        playOrderHooks.showNowPlaying = [] { ++current->nowPlayingShown; };
        playOrderHooks.bringAlbumBrowserTo = [](const WideString& path) {
            current->browserMoves.push_back(path);
            return current->browserAnswer;
        };
        playOrderHooks.centreAlbumIndex = [] { return current->centreAlbum; };
    }

    // Forgets what was asked; keeps the player's state.
    void ClearRecords()
    {
        starts.clear();
        artLoads.clear();
        rebuilds.clear();
        browserMoves.clear();
        rememberedPositions.clear();
        restarts = drops = dragResets = nowPlayingShown = 0;
    }

    static inline FakePlayer* current = nullptr;
};

// A clock that stands still unless moved, so the shuffle's seed is known.
class StillClock : public Clock {
public:
    uint32_t now = 1000;
    uint32_t TickCount() override { return now; }
    LocalTime Now() override { return {}; }
    void Sleep(uint32_t milliseconds) override { now += milliseconds; }
};

}  // namespace kiv::test
