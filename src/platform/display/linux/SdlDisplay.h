#pragma once

#include "platform/display/Display.h"

namespace kiv {

// A desktop window of the simulated display's size (--display), scaled by
// the largest whole factor that fits the desktop, showing an RGB565
// streaming texture; full screen (options.fullScreen), the picture is scaled
// smoothly to fill the output as far as its shape allows, centred on black.
// A frame equal to the one on screen is not presented. Its events enter the
// message loop for `window`: focus as WM_SETFOCUS/WM_KILLFOCUS (in a desktop
// window: being shown or hidden/minimised), closing as WM_CLOSE, the mouse
// or a finger as pen messages in the program's pen units, keys as the phone's key codes
// (media keys as the remote-control commands). Null without a desktop.
std::unique_ptr<Display> OpenSdlDisplay(const DisplayOptions& options, uint32_t window);

} // namespace kiv
