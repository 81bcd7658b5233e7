#pragma once

namespace kiv {

// The two-button quit confirmation drawn in the list bar's place.
void DrawQuitDialog(int level);

} // namespace kiv
