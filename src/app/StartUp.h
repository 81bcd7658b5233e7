#pragma once

#include <string>

// Bringing every subsystem up when the main window is created.
namespace kiv {

// The start-up sequence; false means the program must end.
bool StartUp();

// WM_CREATE: StartUp, then the power watcher; on failure the media library
// files get their names back and the loop is told to end.
void OnCreate();

// The one message shown to the user: a start-up failure. Written to the log
// and stderr, and shown in a box captioned "KIV" where there is a display.
void ReportStartUpFailure(const std::string& text);

} // namespace kiv
