/*
 * Collects requests from other threads in one shared set of slots and carries them out on the main
 * window's thread. Each Queue function first stores or merges its request and then calls Wake,
 * which posts a message unless one is already waiting. RunQueuedCommands empties the slots in a
 * fixed order: path, shuffle, repeat, steps, seek, play state and volume. Requests of different
 * kinds thus run in that order, not in the order they arrived.
 */
#include "app/CommandQueue.h"

#include "app/PlayCommands.h"
#include "base/CommandCodes.h"
#include "base/Log.h"
#include "library/PlayOrder.h"
#include "platform/classes/WindowClasses.h"
#include "platform/window/MessageLoop.h"
#include "player/PlaybackState.h"
#include "player/PlayerHost.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace kiv {
namespace {

// More steps than this in one go are not worth the pipeline restarts: the
// user cannot hear the tracks in between anyway.
constexpr int32_t MaxPendingSteps = 3;

// Single values are atomics with a resting value that means no request: None, 0 steps or -1. The
// seek fields must change together and the path is a string, so these have mutexes instead.
struct PendingCommands {
    std::atomic<bool> posted { false };
    std::atomic<uint8_t> play { uint8_t(PlayRequest::None) };
    std::atomic<int32_t> steps { 0 };
    std::mutex seekMutex;
    bool seekPending = false; // under seekMutex, with the two below
    int64_t seekUs = -1; // absolute; -1: from where playing has got to
    int64_t seekByUs = 0;
    std::atomic<int32_t> volume { -1 };
    std::atomic<int32_t> shuffle { -1 };
    std::atomic<int32_t> repeatAlbum { -1 };
    std::mutex pathMutex;
    std::string openPath;
};

PendingCommands pending;

// Call this after the request is stored. Were it called before, the main thread could handle the
// message, find nothing, and leave the request lying until some later one posts again.
void Wake()
{
    // exchange returns the old value, so of several threads arriving together just the one that
    // turns false into true posts.
    if (!pending.posted.exchange(true))
        PostMessage(MainWindowId, WM_COMMAND, CommandQueuedRemote, 0);
}

// What two play requests in a row come to.
PlayRequest Combine(PlayRequest before, PlayRequest now)
{
    // Only a toggle depends on what came before. Play and Pause name a final state and replace the
    // pending request; a toggle after Play gives Pause, and two toggles cancel out to None.
    if (now != PlayRequest::Toggle || before == PlayRequest::None)
        return now;
    switch (before) {
    case PlayRequest::Toggle:
        return PlayRequest::None;
    case PlayRequest::Play:
        return PlayRequest::Pause;
    case PlayRequest::Pause:
        return PlayRequest::Play;
    case PlayRequest::None:
        break;
    }
    return now;
}

void RunPendingSeek()
{
    int64_t target = 0;
    {
        std::lock_guard lock(pending.seekMutex);
        if (!pending.seekPending)
            return;
        pending.seekPending = false;
        // The request is already taken at this point, so a seek without a loaded track is dropped
        // and does not hit the next track to load.
        if (!playback.trackLoaded)
            return;
        int64_t from = pending.seekUs;
        // A negative start marks a purely relative seek. It is resolved here and not when queued,
        // so it counts from the position at the time of carrying out; the whole seconds are the
        // fallback when no exact position is available.
        if (from < 0) {
            from = GetPositionUs();
            if (from < 0)
                from = int64_t(playback.positionSeconds) * 1000000;
        }
        target = std::max<int64_t>(from + pending.seekByUs, 0);
    }
    // A length of 0 or less skips the end check. At 195 s of a 200 s track, an offset of 10 s
    // gives 205 s and moves on to the next track; exactly 200 s is still a seek.
    int64_t lengthUs = GetDurationUs();
    if (lengthUs > 0 && target > lengthUs) {
        NextOrStart();
        return;
    }
    SeekToUs(target);
}

void RunPlayRequest(PlayRequest request)
{
    switch (request) {
    case PlayRequest::None:
        return;
    case PlayRequest::Toggle:
        PlayPauseOrStart();
        return;
    case PlayRequest::Play:
        // TogglePause and PlayPauseOrStart flip the state, so Play and Pause check it first and do
        // nothing when it is already as asked.
        if (!playback.trackLoaded || playback.paused)
            PlayPauseOrStart();
        return;
    case PlayRequest::Pause:
        if (playback.trackLoaded && !playback.paused)
            TogglePause();
        return;
    }
}

} // namespace

void QueuePlayRequest(PlayRequest request)
{
    uint8_t before = pending.play.load();
    // A failed exchange reloads before, so the combination is worked out again from what another
    // thread has just stored.
    while (!pending.play.compare_exchange_weak(before, uint8_t(Combine(PlayRequest(before), request)))) { }
    Wake();
}

void QueueTrackStep(int32_t direction)
{
    // A step makes an earlier seek pointless: it was for the track left.
    {
        std::lock_guard lock(pending.seekMutex);
        pending.seekPending = false;
    }
    int32_t before = pending.steps.load();
    // Opposite steps cancel: next, next, previous leaves 1. At the limit a further next keeps 3,
    // and one previous then gives 2. A direction of 0 counts as previous.
    while (!pending.steps.compare_exchange_weak(
        before, std::clamp(before + (direction > 0 ? 1 : -1), -MaxPendingSteps, MaxPendingSteps))) { }
    Wake();
}

void QueueSeekUs(int64_t positionUs)
{
    {
        std::lock_guard lock(pending.seekMutex);
        pending.seekPending = true;
        // Kept at 0 or above because a negative seekUs means that no absolute position was given.
        pending.seekUs = std::max<int64_t>(positionUs, 0);
        pending.seekByUs = 0;
    }
    Wake();
}

void QueueSeekByUs(int64_t offsetUs)
{
    {
        std::lock_guard lock(pending.seekMutex);
        // Adds to a pending seek of either kind: a seek to 60 s followed by an offset of -5 s ends
        // at 55 s. With none pending, the fields still hold old values and must be reset.
        if (!pending.seekPending) {
            pending.seekPending = true;
            pending.seekUs = -1;
            pending.seekByUs = 0;
        }
        // Saturating: an absurd offset must not wrap round.
        int64_t sum = 0;
        // After an overflow sum has wrapped and its sign is useless. Overflow needs two numbers of
        // the same sign, so offsetUs tells which end to stop at.
        pending.seekByUs = __builtin_add_overflow(pending.seekByUs, offsetUs, &sum)
            ? (offsetUs > 0 ? INT64_MAX / 2 : INT64_MIN / 2)
            : std::clamp<int64_t>(sum, INT64_MIN / 2, INT64_MAX / 2);
    }
    Wake();
}

void QueueVolume(int32_t volume)
{
    pending.volume = std::clamp(volume, 0, 100);
    Wake();
}

void QueueShuffle(bool on)
{
    pending.shuffle = on ? 1 : 0;
    Wake();
}

void QueueRepeatAlbum(bool on)
{
    pending.repeatAlbum = on ? 1 : 0;
    Wake();
}

void QueueOpenPath(const std::string& path)
{
    {
        std::lock_guard lock(pending.pathMutex);
        pending.openPath = path;
    }
    Wake();
}

void RunQueuedCommands()
{
    // Cleared first: a request made while these run posts anew.
    pending.posted = false;
    std::string openPath;
    {
        std::lock_guard lock(pending.pathMutex);
        // The swap takes the path and empties the slot in one locked step, so PlayPath runs
        // without holding up a thread that queues another.
        openPath.swap(pending.openPath);
    }
    if (!openPath.empty())
        PlayPath(Wide(openPath));
    // Exchanging with -1 takes the request and clears it at once. A value equal to the current
    // setting is not saved again.
    if (int32_t value = pending.shuffle.exchange(-1); value >= 0 && value != settings.playShuffle) {
        settings.playShuffle = uint8_t(value);
        SaveNumber(u"PlayShuffle", settings.playShuffle);
    }
    if (int32_t value = pending.repeatAlbum.exchange(-1); value >= 0 && value != settings.repeatAlbum) {
        settings.repeatAlbum = uint8_t(value);
        SaveNumber(u"RepeatAlbum", settings.repeatAlbum);
    }
    if (int32_t steps = pending.steps.exchange(0); steps != 0) {
        if (steps > 1 || steps < -1)
            LogDebug("remote steps %d", int(steps));
        for (; steps > 0; --steps)
            NextOrStart();
        for (; steps < 0; ++steps)
            PreviousTrack();
    }
    // Seeks come after the steps: QueueTrackStep drops earlier ones, so a seek queued after a step
    // applies to the track reached.
    RunPendingSeek();
    // Runs after the steps and the seek, so Play and Pause are checked against the state those
    // leave behind.
    RunPlayRequest(PlayRequest(pending.play.exchange(uint8_t(PlayRequest::None))));
    if (int32_t volume = pending.volume.exchange(-1); volume >= 0) {
        settings.musicVolume = volume;
        SetVolume(uint8_t(volume));
        SaveNumber(u"MusicVolume", settings.musicVolume);
    }
}

// A message already posted is not withdrawn; when it arrives, RunQueuedCommands finds empty slots
// and does nothing.
void ClearQueuedCommands()
{
    pending.posted = false;
    pending.play = uint8_t(PlayRequest::None);
    pending.steps = 0;
    {
        std::lock_guard seekLock(pending.seekMutex);
        pending.seekPending = false;
    }
    pending.volume = -1;
    pending.shuffle = -1;
    pending.repeatAlbum = -1;
    std::lock_guard lock(pending.pathMutex);
    pending.openPath.clear();
}

} // namespace kiv
