#include "platform/rotation/RotationService.h"

namespace kiv {

int32_t RotationForOrientation(std::string_view orientation)
{
    // "left-up" is the device turned a quarter clockwise: its left edge is
    // now the top, where a picture drawn under rotation 1 has its top.
    struct Turn {
        std::string_view name;
        int32_t rotation;
    };
    static constexpr Turn turns[] = {
        { "normal", 0 },
        { "left-up", 1 },
        { "bottom-up", 2 },
        { "right-up", 4 },
    };
    for (const Turn& turn : turns) {
        if (turn.name == orientation)
            return turn.rotation;
    }
    return -1;
}

} // namespace kiv
