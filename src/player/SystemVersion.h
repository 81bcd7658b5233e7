#pragma once

#include <cstdint>

// The system's minor version as the player host reads it: 1 chooses the
// Windows Mobile 5 event handling, 2 or more the Windows Mobile 6 one.
// Starts at 2; tests choose the other.
namespace kiv {

extern uint32_t osMinorVersion;

} // namespace kiv
