/*
 * Raises uiState.screenLive, the same flag a new clock text sets.
 */
#include "ui/ScreenChanged.h"

#include "ui/UiState.h"

namespace kiv {

void MarkScreenChanged()
{
    uiState.screenLive = true;
}

} // namespace kiv
