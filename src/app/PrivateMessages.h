#pragma once

#include "base/CommandCodes.h"
#include "platform/window/Messages.h"

#include <cstdint>

// The status messages other programs post to the main window, and the
// "next track" message of an older companion.
namespace kiv {

// Handles one of the messages above; false when `message` is none of them.
bool OnPrivateMessage(uint32_t message, WParam wParam, LParam lParam);
bool IsPrivateMessage(uint32_t message);

} // namespace kiv
