/*
 * Turns repeated calls from a busy main thread into a paced animation without a timer: a frame can
 * appear only from inside a call. ShowWaitIndicator decides by the clock whether one is due;
 * DrawFrame then loads the strip if needed, saves or restores the pixels below, draws and
 * presents. They share one static record, which outlives a wait so that a quick restart can carry
 * on with it.
 */
#include "ui/WaitIndicator.h"

#include "platform/clock/Clock.h"
#include "render/DrawImage.h"
#include "render/Layout.h"
#include "render/LoadImage.h"
#include "render/Screen.h"
#include "render/Skin.h"
#include "ui/UiState.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kiv {

namespace {

constexpr uint32_t kShowAfterMs = 150;
constexpr uint32_t kFrameMs = 80;
constexpr uint32_t kSameWaitMs = 20;
constexpr int kFrames = 8;

struct WaitState {
    bool waiting = false;
    bool shown = false;
    uint32_t startTick = 0;
    uint32_t endTick = 0;
    uint32_t lastFrameTick = 0;
    int frame = 0;
    // What lay under the spinner, so that each frame is drawn over the
    // screen's own pixels and not over the last frame's translucent tile.
    int x = 0, y = 0, w = 0, h = 0;
    std::vector<uint16_t> under;
    // The spinner's frames, loaded the first time a wait lasts long enough.
    Image strip;
    int stripClass = -1;
} wait;

// The initial stripClass of -1 matches neither resolution class, so the first call loads. The
// class is noted even when loading fails, so a missing picture is not tried again at every frame.
bool LoadStrip()
{
    if (wait.stripClass != layoutMetrics.hiRes) {
        const WideString path = SkinFilePath(layoutMetrics.hiRes ? "pvwait.png" : "pwait.png");
        LoadImage(wait.strip, &screen, path.c_str(), FitNone, 0, 0);
        wait.stripClass = layoutMetrics.hiRes;
    }
    // A strip narrower than 8 pixels would give a frame width of 0.
    return wait.strip.width >= kFrames && wait.strip.height > 0 && wait.strip.pixels;
}

// yStep counts bytes and a pixel takes two, hence the halving.
uint16_t* Row(int y)
{
    return screen.backBuffer + size_t(y) * size_t(screen.yStep / 2);
}

void DrawFrame(uint32_t now)
{
    // The start-up scan runs before the window is first shown: there is no
    // frame on screen yet to draw over.
    if (uiState.firstShowPending || !screen.backBuffer || !LoadStrip())
        return;
    const int size = wait.strip.width / kFrames;
    if (!wait.shown) {
        // Clamped to the screen so that the row copies stay inside the back buffer and x and y
        // cannot go negative.
        wait.w = std::min(size, int(screen.width));
        wait.h = std::min(int(wait.strip.height), int(screen.height));
        wait.x = (screen.width - wait.w) / 2;
        wait.y = (screen.height - wait.h) / 2;
        wait.under.resize(size_t(wait.w) * size_t(wait.h));
        for (int j = 0; j < wait.h; ++j)
            std::memcpy(&wait.under[size_t(j) * size_t(wait.w)], Row(wait.y + j) + wait.x, size_t(wait.w) * 2);
    } else {
        for (int j = 0; j < wait.h; ++j)
            std::memcpy(Row(wait.y + j) + wait.x, &wait.under[size_t(j) * size_t(wait.w)], size_t(wait.w) * 2);
    }
    BeginDraw(screen);
    DrawImage(wait.strip, &screen, wait.x, wait.y, size, wait.strip.height, wait.frame * size, 0, BlitCopy, 32, 0);
    EndDraw(screen);
    Present(screen);
    wait.shown = true;
    wait.lastFrameTick = now;
    wait.frame = (wait.frame + 1) % kFrames;
}

} // namespace

void ShowWaitIndicator(bool waiting)
{
    const uint32_t now = GetClock().TickCount();
    if (!waiting) {
        if (wait.waiting)
            wait.endTick = now;
        wait.waiting = false;
        return;
    }
    if (!wait.waiting) {
        // A wait begun at 1000 and ended at 1100 that resumes at 1110 keeps its start, so its
        // spinner is due at 1150, not 1260. An endTick of 0 means that no wait has ended yet.
        const bool sameWait = wait.endTick != 0 && now - wait.endTick < kSameWaitMs;
        if (!sameWait) {
            wait.startTick = now;
            wait.shown = false;
            wait.frame = 0;
        }
        wait.waiting = true;
        return;
    }
    if (now - wait.startTick < kShowAfterMs)
        return;
    if (wait.shown && now - wait.lastFrameTick < kFrameMs)
        return;
    DrawFrame(now);
}

bool WaitIndicatorShown()
{
    return wait.shown;
}

} // namespace kiv
