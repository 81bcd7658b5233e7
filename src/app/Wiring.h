#pragma once

// Connects the subsystems' hooks to each other for a run of the program:
// the player host, the play order, the power and status code and the
// settings store each call the others through hooks that start-up fills.
namespace kiv {

void WireSubsystems();

} // namespace kiv
