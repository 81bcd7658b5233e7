#include "player/PlaybackState.h"

namespace kiv {

PlaybackState playback;

} // namespace kiv
