#include "ui/ComposedFrame.h"

#include "base/Log.h"
#include "base/ViewMode.h"
#include "platform/clock/Clock.h"
#include "render/Screen.h"
#include "ui/RedrawScreen.h"

#include <cstdio>
#include <cstring>

namespace kiv {

ComposedFrame composedFrame;

namespace {

size_t FramePixels()
{
    return screen.backBuffer ? size_t(screen.bufferBytes) / 2 : 0;
}

void KeepFrame()
{
    ComposedFrame& c = composedFrame;
    c.pixels.assign(screen.backBuffer, screen.backBuffer + FramePixels());
}

} // namespace

void NoteComposedFrame(const ShownState& before, uint32_t marksBefore)
{
    ComposedFrame& c = composedFrame;
    c.shown = CurrentShownState();
    c.moving = !(c.shown == before);
    c.marksSeen = marksBefore;
    c.presentCount = screen.presentCount;
    c.tick = GetClock().TickCount();
    c.valid = true;
    if (c.checking)
        KeepFrame();
}

bool ScreenChangedSinceComposed()
{
    const ComposedFrame& c = composedFrame;
    if (!c.valid || c.moving || c.marks.load() != c.marksSeen || screen.presentCount != c.presentCount)
        return true;
    if (GetClock().TickCount() - c.tick >= kLongestSkipMs)
        return true;
    return !(CurrentShownState() == c.shown);
}

void CheckSkippedFrame()
{
    ComposedFrame& c = composedFrame;
    if (!c.checking || screen.suspended || !screen.backBuffer)
        return;
    const ShownState before = CurrentShownState();
    BeginDraw(screen);
    ComposeScreen();
    EndDraw(screen);
    const bool sameFrame
        = c.pixels.size() == FramePixels() && std::memcmp(c.pixels.data(), screen.backBuffer, FramePixels() * 2) == 0;
    const bool still = CurrentShownState() == before;
    if (sameFrame && still)
        return;
    ++c.faults;
    LogMessage("RedrawScreen: a tick skipped a frame that changed (view %d, %s)", int(viewMode),
        sameFrame ? "something moved" : "other pixels");
    std::fprintf(stderr, "kiv: a UI tick skipped a changed frame (view %d, %s)\n", int(viewMode),
        sameFrame ? "something moved" : "other pixels");
    const uint32_t marks = c.marks.load();
    Present(screen);
    NoteComposedFrame(before, marks);
}

void SetSkippedFrameCheck(bool on)
{
    ComposedFrame& c = composedFrame;
    c.checking = on;
    c.faults = 0;
    if (on && c.valid && screen.backBuffer)
        KeepFrame();
    if (!on)
        c.pixels.clear();
}

int SkippedFrameFaults()
{
    return composedFrame.faults;
}

} // namespace kiv
