#pragma once

#include "platform/Text.h"

#include <cstdint>

// Loading the settings record from the registry and the writers of the
// values that change while the player runs. Every writer opens (creates)
// the program's key, writes, flushes and closes; a key that cannot be
// opened makes it do nothing else. No failure ever reaches the user.
namespace kiv {

void LoadSettings();

// Returns the error of opening the key, or the result of closing it.
int32_t SaveNumber(WideView name, int32_t value);
void SaveLastFolder();
void SaveCurrentAlbum(WideView text);
void SaveCurrentTitle(WideView text);
void SaveLastTrack();

// The state the writers store belongs to the library and the player; their
// owners hand it over through these at start-up.
struct LastTrackState {
    bool trackLoaded = false;
    WideString currentPath; // "" when the current entry has no path
    bool paused = false;
    int32_t positionSeconds = 0; // the last position the ticker recorded
};
void SetScanRootSource(WideString (*source)());
void SetLastTrackSource(LastTrackState (*source)());

} // namespace kiv
