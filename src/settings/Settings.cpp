#include "settings/Settings.h"

namespace kiv {

Settings settings;

} // namespace kiv
