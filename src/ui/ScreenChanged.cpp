#include "ui/ScreenChanged.h"

#include "ui/ComposedFrame.h"

namespace kiv {

void MarkScreenChanged()
{
    // Two marks at the same moment may count as one: either way the count
    // differs from the one the last compose saw, and that is all it says.
    composedFrame.marks = composedFrame.marks.load() + 1;
}

} // namespace kiv
