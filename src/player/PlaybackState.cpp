#include "player/PlaybackState.h"

namespace kiv {

bool paused = false;
bool trackLoaded = false;
int32_t positionSeconds = 0;
int32_t durationSeconds = 0;
int32_t resumePosition = 0;
bool restorePositionPending = false;
std::atomic<uint8_t> playingToggle { 0 };
bool useMediaMetadata = false;
uint32_t trackStartTick = 0;
bool trackJustStarted = false;
uint32_t seekNumber = 0;

} // namespace kiv
