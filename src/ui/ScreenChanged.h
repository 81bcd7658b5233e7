#pragma once

// Something on the screen changed outside the screens' own drawing (a
// picture decoded off the main thread arrived): the next UI tick has
// something new to show. The one call every such change goes through.
namespace kiv {

void MarkScreenChanged();

} // namespace kiv
