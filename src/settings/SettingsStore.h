#pragma once

#include "base/Text.h"

#include <cstdint>

// Loading the settings record from the registry and the writers of the
// values that change while the player runs. Every writer opens (creates)
// the program's key, writes, flushes and closes; a key that cannot be
// opened makes it do nothing else. No failure ever reaches the user.
namespace kiv {

void LoadSettings();

// Returns the error of opening the key, or the result of closing it.
int32_t SaveNumber(WideView name, int32_t value);
void SaveLastFolder(WideView scanRoot);
void SaveCurrentAlbum(WideView text);
void SaveCurrentTitle(WideView text);
// The last track (empty when none is loaded), its paused state and position.
void SaveLastTrack(WideView track, bool paused, int32_t positionSeconds);

} // namespace kiv
