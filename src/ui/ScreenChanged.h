#pragma once

// Something on the screen changed outside the screens' own drawing (a
// picture decoded off the main thread arrived, any state the compose reads):
// the next UI tick composes and presents the screen again, whatever its own
// comparison of the shown values says (ComposedFrame.h). The one call every
// such change goes through; every message to the program's windows makes
// it too. Safe on any thread: it only counts.
namespace kiv {

void MarkScreenChanged();

} // namespace kiv
