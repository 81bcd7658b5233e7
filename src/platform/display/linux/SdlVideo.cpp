/*
 * Chooses SDL's video driver, starts and stops the video subsystem, and reads the first display's
 * size. When the environment points to Wayland, StartSdlVideo first has WaylandHasSeat ask the
 * compositor for an input seat, and without one it turns to X11 or gives up. The choice is handed
 * over as a hint, which has to be set before SDL_InitSubSystem reads it.
 */
#include "platform/display/linux/SdlVideo.h"

#include "base/Log.h"

#include <SDL.h>
#include <wayland-client.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace kiv {
namespace {

void OnGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t)
{
    if (std::strcmp(interface, "wl_seat") == 0)
        *static_cast<bool*>(data) = true;
}

// libwayland calls handlers through the listener table, so the entry has to exist even with
// nothing to do.
void OnGlobalRemove(void*, wl_registry*, uint32_t) { }

const wl_registry_listener registryListener = { OnGlobal, OnGlobalRemove };

} // namespace

bool WaylandHasSeat()
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return false;
    bool seat = false;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &seat);
    // Returns once the compositor has dealt with the requests so far, so its globals have been
    // announced by then. If the connection breaks, seat stays false.
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return seat;
}

bool StartSdlVideo(std::string& failure)
{
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // Only the first seven characters are compared, so a list such as "wayland,x11" counts too.
    const bool askedWayland = asked && std::strncmp(asked, "wayland", 7) == 0;
    if ((askedWayland || (!(asked && *asked) && wayland && *wayland)) && !WaylandHasSeat()) {
        // X11 is worth a try only when Wayland was not asked for by name and an X display is set.
        if (askedWayland || !std::getenv("DISPLAY")) {
            failure = "SDL: the Wayland compositor offers no input seat";
            return false;
        }
        static bool said = false;
        if (!said)
            LogMessage("SDL: the Wayland compositor offers no input seat; trying X11");
        said = true;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    } else if (!(asked && *asked) && wayland && *wayland) {
        // Native on a Wayland session (a phone's shell), X11 behind it.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland,x11");
    } else {
        // Drops a preference left by an earlier start, so that the environment variable decides
        // again.
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        failure = std::string("SDL: ") + SDL_GetError();
        return false;
    }
    LogDebug("SDL video driver %s", SDL_GetCurrentVideoDriver());
    return true;
}

void StopSdlVideo()
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlOutputSize(int& width, int& height, float& diagonalInches)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0)
        return false;
    width = mode.w;
    height = mode.h;
    float diagonalDpi = 0;
    diagonalInches = 0;
    // For 1440 x 1080 the diagonal is 1800 pixels, which at 300 dpi makes 6 inches. A density of 1
    // or less counts as unknown and leaves the 0.
    if (SDL_GetDisplayDPI(0, &diagonalDpi, nullptr, nullptr) == 0 && diagonalDpi > 1)
        diagonalInches = float(std::hypot(double(width), double(height)) / diagonalDpi);
    return true;
}

} // namespace kiv
