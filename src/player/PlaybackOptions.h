#pragma once

#include "platform/media/MediaEngine.h"

#include <cstdint>

// How the engine plays, beyond what the phone's player could: read from the
// program's key when the player's settings are applied. Main window's
// thread.
namespace kiv {

struct PlaybackOptions {
    // "Gapless" (flag, default on): the track the play order would start
    // next goes on without a gap when the current one ends.
    bool gapless = true;
    // "ReplayGain": 0 off (the default), 1 by track, 2 by album.
    ReplayGainMode replayGain = ReplayGainMode::Off;
    // "ReplayGainPreamp": dB added to the tag's gain, -15..15.
    int32_t replayGainPreampDb = 0;
    // "ReplayGainClipping" (flag, default on): the gain never lifts the
    // tag's peak over full scale.
    bool replayGainPreventClipping = true;
};

extern PlaybackOptions playbackOptions;

// Reads the values; a missing or garbled value keeps its default. The
// ReplayGain choice holds from the engine's first track on: playbin keeps
// the filter it built its audio with.
void ReadPlaybackOptions();

} // namespace kiv
