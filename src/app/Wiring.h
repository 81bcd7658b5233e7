#pragma once

// Joins the subsystems for a run of the program, once, before anything runs:
// every producer's listeners (the library, the player, the art, the status code) to the
// screens, MPRIS and the play order, and the display to the power service.
// Tests call it too, so that they run the program's own flow.
namespace kiv {

void WireSubsystems();

} // namespace kiv
