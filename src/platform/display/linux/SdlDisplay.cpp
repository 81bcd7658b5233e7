#include "platform/display/linux/SdlDisplay.h"
#include "platform/power/PowerService.h"

#include "base/Log.h"
#include "platform/display/PenCoordinates.h"
#include "platform/display/linux/SdlInput.h"
#include "platform/display/linux/SdlVideo.h"
#include "platform/display/linux/WaylandOutputTurn.h"
#include "platform/window/MessageLoop.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <wayland-client.h>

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
            StopSdlVideo();
    }

    bool Open()
    {
        std::string failure;
        if (!StartSdlVideo(failure)) {
            NoteDisplayFailure(failure);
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
        if (!fullScreen && SDL_GetDisplayUsableBounds(0, &usable) == 0)
            scale = std::max(1, std::min(usable.w / width, usable.h / height));
        Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
        // Made full screen, not turned so once shown: a Wayland compositor
        // may otherwise map it as a window first and keep it one.
        if (fullScreen)
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        sdlWindow = SDL_CreateWindow(
            "KIV", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale, height * scale, flags);
        if (!sdlWindow)
            return Fail();
        // SDL's own renderer: a tick whose frame did not change costs no
        // present at all, and a changed one a copy into the window's
        // memory, with no GL context to keep awake. SDL_RENDER_DRIVER may
        // still choose a GL one.
        if (!SDL_getenv("SDL_RENDER_DRIVER"))
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        renderer = SDL_CreateRenderer(sdlWindow, -1, 0);
        if (!renderer)
            renderer = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer)
            return Fail();
        // Mouse and finger positions come back in display pixels, through
        // the same scale and centring as the picture. A desktop window
        // keeps whole steps (sharp pixels); a full screen is filled as far
        // as its shape allows, smoothly.
        if (!MakeTexture(width, height))
            return Fail();
        staging.assign(size_t(width) * size_t(height), 0);
        pen.turn.width = width;
        pen.turn.height = height;
        shown.assign(staging.size(), 0);
        source = GetMessageLoop().AddSource(EventDescriptor(), EventDescriptor() < 0 ? 10 : 0, [this] { Pump(); });
        return true;
    }

    const char* Name() const override { return "SDL"; }

    DisplayMemory Memory() override
    {
        return { reinterpret_cast<uint8_t*>(staging.data()), width, height, 2, width * 2, PixelFormat::Rgb565 };
    }

    // A frame like the one on screen is not presented again: a compose
    // that changed nothing visible (the once-a-second one, a message that
    // drew the same) must cost next to nothing.
    bool ShowsFrame(const uint16_t* pixels, size_t count) const override
    {
        return shownValid && !blank && shownRotation == pen.turn.PresentRotation() && count == shown.size()
            && std::memcmp(pixels, shown.data(), count * 2) == 0;
    }

    void EndFrame() override
    {
        if (blank)
            return;
        if (ShowsFrame(staging.data(), staging.size()))
            return;
        Upload();
        Render();
    }

    // The compositor may turn the output itself (a phone's shell follows the
    // same sensor): then only what it leaves is turned here. Asked again when
    // the rotation changes and when the window changes its size, which a
    // turned output does.
    void SetRotation(int32_t displayRotation, int32_t drawRotation) override
    {
        FrameTurn& turn = pen.turn;
        const int32_t before = turn.PresentRotation();
        // Upright nothing is turned, whatever the output says: not asked.
        if (displayRotation != 0 && (displayRotation != turn.displayRotation || outputUnknown)) {
            outputUnknown = false;
            turn.outputRotation = OutputRotation();
        }
        turn.displayRotation = displayRotation;
        turn.drawRotation = drawRotation;
        const int32_t after = turn.PresentRotation();
        if (after == before)
            return;
        LogDebug("display: rotation %d, drawn at %d, the output turned by %d: the frame is turned by %d",
            int(displayRotation), int(drawRotation), int(turn.outputRotation), int(after));
        shownValid = false;
        if (!MakeTexture(turn.PresentedWidth(), turn.PresentedHeight()))
            NoteDisplayFailure(std::string("SDL: ") + SDL_GetError());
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
            SDL_UpdateTexture(texture, nullptr, black.data(), textureWidth * 2);
        } else {
            Upload();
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

    // A texture of the picture's shape as presented; the mouse and fingers
    // come back in its pixels. A desktop window keeps whole steps unless the
    // picture is turned across its shape.
    bool MakeTexture(int32_t presentedWidth, int32_t presentedHeight)
    {
        if (texture && presentedWidth == textureWidth && presentedHeight == textureHeight)
            return true;
        if (texture)
            SDL_DestroyTexture(texture);
        texture = SDL_CreateTexture(
            renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, presentedWidth, presentedHeight);
        if (!texture)
            return false;
        textureWidth = presentedWidth;
        textureHeight = presentedHeight;
        SDL_SetTextureScaleMode(texture, fullScreen ? SDL_ScaleModeBest : SDL_ScaleModeNearest);
        SDL_RenderSetLogicalSize(renderer, presentedWidth, presentedHeight);
        SDL_RenderSetIntegerScale(renderer, fullScreen || presentedWidth != width ? SDL_FALSE : SDL_TRUE);
        return true;
    }

    void Upload()
    {
        const FrameTurn& turn = pen.turn;
        if (turn.PresentRotation() == 0) {
            SDL_UpdateTexture(texture, nullptr, staging.data(), width * 2);
        } else {
            turned.resize(staging.size());
            turn.TurnFrame(staging.data(), turned.data());
            SDL_UpdateTexture(texture, nullptr, turned.data(), turn.PresentedWidth() * 2);
        }
        shown = staging;
        shownValid = true;
        shownRotation = turn.PresentRotation();
    }

    // What the compositor turns the output by: wl_output's transform. The
    // X11 driver has no word for it, and counts as unturned.
    int32_t OutputRotation()
    {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_WAYLAND)
            return 0;
        const int32_t rotation = WaylandOutputRotation();
        if (rotation != pen.turn.outputRotation)
            LogDebug("display: the compositor turns the output by %d", int(rotation));
        return rotation;
    }

    void Render()
    {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }

    // The X or the Wayland connection, so the loop can sleep until the
    // desktop has news (a phone would otherwise wake a hundred times a
    // second); -1 elsewhere (the loop then looks every 10 ms).
    int EventDescriptor()
    {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(sdlWindow, &info))
            return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
        if (info.subsystem == SDL_SYSWM_X11)
            return ConnectionNumber(info.info.x11.display);
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
        if (info.subsystem == SDL_SYSWM_WAYLAND)
            return wl_display_get_fd(info.info.wl.display);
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

    // In a desktop window the phone's focus follows what the user sees:
    // another window taking the keyboard leaves kiv drawing where it
    // stands, and only hiding or minimising it counts as losing the focus.
    // Full screen (a phone), the keyboard focus is the focus, as it was.
    std::vector<Message> Translate(const SDL_Event& event)
    {
        std::vector<Message> messages = TranslateSdlEvent(event, window, width, height, pen);
        if (fullScreen || event.type != SDL_WINDOWEVENT)
            return messages;
        std::erase_if(messages, [](const Message& m) { return m.message == WM_KILLFOCUS; });
        switch (event.window.event) {
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
            messages.push_back({ window, WM_KILLFOCUS, 0, 0 });
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            if (!(SDL_GetWindowFlags(sdlWindow) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)))
                messages.push_back({ window, WM_SETFOCUS, 0, 0 });
            break;
        default:
            break;
        }
        return messages;
    }

    void Pump()
    {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            for (const Message& message : Translate(event)) {
                if (message.message == WM_SETFOCUS || message.message == WM_KILLFOCUS) {
                    bool on = message.message == WM_SETFOCUS;
                    if (focused == on)
                        continue;
                    focused = on;
                }
                if (message.message == WM_KEYDOWN || message.message == WM_LBUTTONDOWN)
                    GetPowerService().UserActivity(); // input turns a switched-off display on
                PostMessage(message.window, message.message, message.wParam, message.lParam);
            }
            if ((event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                || event.type == SDL_DISPLAYEVENT) {
                outputUnknown = true;
                // The next frame asks the output again; the message makes
                // the next UI tick present one even if nothing else changed.
                PostMessage(window, WM_PAINT, 0, 0);
            }
            if (event.type == SDL_WINDOWEVENT
                && (event.window.event == SDL_WINDOWEVENT_EXPOSED
                    || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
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
    std::vector<uint16_t> shown; // the frame last presented
    bool shownValid = false;
    int32_t shownRotation = 0; // how it was turned
    std::vector<uint16_t> turned;
    int32_t textureWidth = 0, textureHeight = 0;
    bool outputUnknown = true;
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
