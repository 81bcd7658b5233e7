#include "app/DebugLog.h"

namespace kiv {

// FIXME: writes nothing yet; the real log file comes with the entry.
void LogMessage(const char*, ...) {}

}  // namespace kiv
