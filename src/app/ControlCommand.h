#pragma once

#include "platform/window/Messages.h"

#include <string>
#include <vector>

// The commands other programs post to the player, by name, as kivctl takes
// them on its command line: each becomes one message for the window of
// class "KIV".
namespace kiv {

struct ControlCommand {
    bool ok = false;
    std::string error; // when not ok: what was wrong, for the user
    uint32_t message = 0;
    WParam wParam = 0;
    LParam lParam = 0;
};

// The words after the program name, e.g. {"volume", "40"}.
ControlCommand ParseControlCommand(const std::vector<std::string>& words);

// One line per command, for --help.
const char* ControlCommandUsage();

} // namespace kiv
