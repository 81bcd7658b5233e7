#include "ui/FormatTime.h"

#include <cstdio>
#include <cstdlib>

namespace kiv {

WideString FormatTime(int seconds)
{
    // Truncating division keeps -61 at "-1:01" rather than "-2:59".
    long minutes = std::labs(long(seconds) / 60);
    long rest = std::labs(long(seconds) % 60);
    char text[32];
    std::snprintf(text, sizeof text, "%s%ld:%s%ld", seconds < 0 ? "-" : "", minutes, rest < 10 ? "0" : "", rest);
    return Wide(text);
}

} // namespace kiv
