#include "platform/display/linux/SdlDisplay.h"
#include "platform/power/PowerService.h"

#include "platform/display/PenCoordinates.h"
#include "platform/display/linux/SdlInput.h"
#include "platform/window/MessageLoop.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace kiv {
namespace {

class SdlDisplay final : public Display {
public:
    SdlDisplay(const DisplayOptions& options, uint32_t window)
        : width(options.width)
        , height(options.height)
        , window(window)
        , fullScreen(options.fullScreen)
    {
    }

    ~SdlDisplay() override
    {
        if (source)
            GetMessageLoop().RemoveSource(source);
        if (texture)
            SDL_DestroyTexture(texture);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (sdlWindow)
            SDL_DestroyWindow(sdlWindow);
        if (initialised)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Open()
    {
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            NoteDisplayFailure(std::string("SDL: ") + SDL_GetError());
            return false;
        }
        initialised = true;
        // Without a desktop SDL settles for a window nobody sees; then the
        // frame buffer is the better choice, unless the user asked for it.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) && !(asked && *asked)) {
            NoteDisplayFailure(std::string("SDL: no desktop (only the ") + driver + " driver)");
            return false;
        }
        int scale = 1;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
            scale = std::max(1, std::min(usable.w / width, usable.h / height));
        Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
        sdlWindow = SDL_CreateWindow(
            "KIV", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale, height * scale, flags);
        if (!sdlWindow)
            return Fail();
        renderer = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer)
            renderer = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer)
            return Fail();
        // Mouse and finger positions come back in display pixels.
        SDL_RenderSetLogicalSize(renderer, width, height);
        SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!texture)
            return Fail();
        staging.assign(size_t(width) * size_t(height), 0);
        source = GetMessageLoop().AddSource(EventDescriptor(), EventDescriptor() < 0 ? 10 : 0, [this] { Pump(); });
        return true;
    }

    const char* Name() const override { return "SDL"; }

    DisplayMemory Memory() override
    {
        return { reinterpret_cast<uint8_t*>(staging.data()), width, height, 2, width * 2, PixelFormat::Rgb565 };
    }

    void EndFrame() override
    {
        if (!blank)
            SDL_UpdateTexture(texture, nullptr, staging.data(), width * 2);
        Render();
    }

    void Show(bool visible) override
    {
        if (visible) {
            SDL_ShowWindow(sdlWindow);
            if (fullScreen)
                SDL_SetWindowFullscreen(sdlWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else {
            SDL_HideWindow(sdlWindow);
        }
    }
    void Minimize() override
    {
        SDL_MinimizeWindow(sdlWindow);
        SetFocus(false);
    }
    void Raise() override
    {
        SDL_ShowWindow(sdlWindow);
        SDL_RestoreWindow(sdlWindow);
        SDL_RaiseWindow(sdlWindow);
        SetFocus(true);
    }
    void SetFullScreen(bool on) override
    {
        // Only when asked for on the command line: a desktop user wants a window.
        if (fullScreen)
            SDL_SetWindowFullscreen(sdlWindow, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    void SetWaitCursor(bool waiting) override
    {
        SDL_Cursor*& cursor = waiting ? waitCursor : arrowCursor;
        if (!cursor)
            cursor = SDL_CreateSystemCursor(waiting ? SDL_SYSTEM_CURSOR_WAIT : SDL_SYSTEM_CURSOR_ARROW);
        if (cursor)
            SDL_SetCursor(cursor);
    }
    void SetBlank(bool on) override
    {
        blank = on;
        if (on) {
            std::vector<uint16_t> black(staging.size(), 0);
            SDL_UpdateTexture(texture, nullptr, black.data(), width * 2);
        } else {
            SDL_UpdateTexture(texture, nullptr, staging.data(), width * 2);
        }
        Render();
    }

private:
    SDL_Cursor* waitCursor = nullptr;
    SDL_Cursor* arrowCursor = nullptr;

    bool Fail()
    {
        NoteDisplayFailure(std::string("SDL: ") + SDL_GetError());
        return false;
    }

    void Render()
    {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }

    // The X connection, so the loop can sleep until the desktop has news;
    // -1 elsewhere (the loop then looks every 10 ms).
    int EventDescriptor()
    {
#if defined(SDL_VIDEO_DRIVER_X11)
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(sdlWindow, &info) && info.subsystem == SDL_SYSWM_X11)
            return ConnectionNumber(info.info.x11.display);
#endif
        return -1;
    }

    // The phone sent the focus messages inside the call that moved the
    // focus; the desktop reports it later, and that report then changes
    // nothing more.
    void SetFocus(bool on)
    {
        if (focused == on)
            return;
        focused = on;
        SendMessage(window, on ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0);
    }

    void Pump()
    {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            for (const Message& message : TranslateSdlEvent(event, window, width, height, pen)) {
                if (message.message == WM_SETFOCUS || message.message == WM_KILLFOCUS) {
                    bool on = message.message == WM_SETFOCUS;
                    if (focused == on)
                        continue;
                    focused = on;
                }
                if (message.message == WM_KEYDOWN || message.message == WM_LBUTTONDOWN)
                    GetPowerService().UserActivity();  // input turns a switched-off display on
                PostMessage(message.window, message.message, message.wParam, message.lParam);
            }
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED)
                Render();
        }
    }

    int32_t width, height;
    uint32_t window;
    bool fullScreen;
    bool initialised = false;
    bool blank = false;
    PenState pen;
    bool focused = false;
    SDL_Window* sdlWindow = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::vector<uint16_t> staging;
    int source = 0;
};

} // namespace

std::unique_ptr<Display> OpenSdlDisplay(const DisplayOptions& options, uint32_t window)
{
    auto display = std::make_unique<SdlDisplay>(options, window);
    if (!display->Open())
        return nullptr;
    return display;
}

} // namespace kiv
