#include "platform/display/MessageBox.h"

#include <SDL.h>

#include <cstdlib>

namespace kiv {

void ShowDesktopMessageBox(const std::string& caption, const std::string& text)
{
    if (std::getenv("KIV_NO_MESSAGE_BOX") || (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")))
        return;
    // Works before and without SDL's video set-up; fails quietly when the
    // desktop cannot be reached.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr);
}

} // namespace kiv
