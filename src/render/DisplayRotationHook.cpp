/*
 * Tells whether the display is turned sideways by asking a replaceable hook; a null hook counts as
 * unturned.
 */
#include "render/DisplayRotationHook.h"

namespace kiv {

namespace {

int32_t Unturned()
{
    return 0;
}

} // namespace

int32_t (*queryDisplayRotationHook)() = Unturned;

bool DisplayQuarterTurned()
{
    const int32_t rotation = queryDisplayRotationHook ? queryDisplayRotationHook() : 0;
    return rotation != 0 && rotation != 2;
}

} // namespace kiv
