#pragma once

// The second thread: follows power transitions and battery reports until
// shut-down stops it.
namespace kiv {

int PowerWatcher();

// The watcher's thread and its stop event, as start-up and shut-down use
// them. Stopping joins the thread; afterwards no power notification reaches
// the window.
bool StartPowerWatcher();
void StopPowerWatcher();

} // namespace kiv
