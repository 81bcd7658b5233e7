#include "ui/UiState.h"

namespace kiv {

UiState uiState;

} // namespace kiv
