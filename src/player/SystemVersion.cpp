#include "player/SystemVersion.h"

namespace kiv {

uint32_t osMinorVersion = 2;

} // namespace kiv
