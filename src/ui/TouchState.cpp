/*
 * Resets drag motion but leaves measured speeds and list limits alone.
 */
#include "ui/TouchState.h"

namespace kiv {

TouchState touchState;

void ZeroDragMotion()
{
    TouchState& t = touchState;
    t.velX = 0;
    t.velY = 0;
    t.timeX = 0;
    t.timeY = 0;
}

} // namespace kiv
