#include "base/ViewMode.h"

namespace kiv {

uint8_t viewMode = MusicList;

} // namespace kiv
