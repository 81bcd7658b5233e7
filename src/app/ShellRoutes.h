#pragma once

// Hands the main window procedure the shell's handlers: the create handler
// (start-up), focus, close (shut-down), keys, commands, timers and the
// private messages.
namespace kiv {

void InstallShellRoutes();

} // namespace kiv
