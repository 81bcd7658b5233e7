#pragma once

#include "base/Text.h"

namespace kiv {

// "m:ss", with a leading "-" for negative times; minutes are not wrapped
// into hours (3600 gives "60:00").
WideString FormatTime(int seconds);

} // namespace kiv
