#include "base/ViewMode.h"
#include "render/Screen.h"
#include "settings/Settings.h"

// The module-level records every Part shares. They live for the whole run.
namespace kiv {

uint8_t viewMode = MusicList;
Screen screen;
Settings settings;

} // namespace kiv
