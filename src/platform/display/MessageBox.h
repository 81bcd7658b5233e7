#pragma once

#include <string>

namespace kiv {

// A modal error box on the desktop, for the one failure the user is shown:
// a start-up that cannot go on. Does nothing without a desktop (a console
// with a frame buffer, a headless run) or when KIV_NO_MESSAGE_BOX is set,
// as it is for the tests, where a box would wait for a click forever.
void ShowDesktopMessageBox(const std::string& caption, const std::string& text);

} // namespace kiv
