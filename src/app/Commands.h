#pragma once

#include "base/CommandCodes.h"
#include "platform/window/Messages.h"

#include <cstdint>

// The main window's WM_COMMAND handler.
namespace kiv {

void OnCommand(WParam command, LParam lParam);

} // namespace kiv
