/*
 * Animates the change between two pictures, either sliding them side by side or flipping one over
 * to reveal the other. Both animations run to their end inside the call, drawing and presenting
 * each frame themselves, with the UI tick stopped at the start and restarted at the end. Each
 * measures its running time and drops frames when late, yet still finishes on the final picture.
 * The capture functions prepare still pictures of the list and the folder page beforehand, while
 * bars and controls are drawn live over the moving ones.
 */
#include "ui/Transitions.h"
#include "base/TimerIds.h"

#include "base/ViewMode.h"
#include "platform/clock/Clock.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Messages.h"
#include "render/ImageOps.h"
#include "render/Layout.h"
#include "render/Screen.h"
#include "render/Skin.h"
#include "ui/AlbumBrowser.h"
#include "ui/FolderPage.h"
#include "ui/ListBar.h"
#include "ui/NowPlaying.h"
#include "ui/NowPlayingControls.h"
#include "ui/ScreenDraw.h"
#include "ui/StatusBar.h"
#include "ui/TrackRows.h"
#include "ui/UiState.h"

#include <algorithm>

namespace kiv {

Image imgListSnapshot;
Image imgPageSnapshot;

namespace {

uint32_t lastPacedPresent = 0;
uint32_t pacedFrames = 0;
SlideRecord lastSlide;

// However slow the machine, an animation gives up its remaining frames
// once it has run this long and shows where it ends.
constexpr uint32_t kSlideBudgetMs = 400;
constexpr uint32_t kFlipBudgetMs = 700;

// Working pictures kept between flips. flipWork and flipReflection are overwritten by each scaled
// or warped frame, so neither can serve as the source of the next.
Image flipFront, flipBack, flipWork, flipReflection;

bool Empty(const Image* image)
{
    return !image || image->width == 0 || !image->pixels;
}

// The follower takes the x of picture A or B; any other value except FollowNone draws it at rest,
// at 0.
void DrawFollower(SlideFollow follow, int32_t ax, int32_t bx, bool listBar)
{
    int32_t x = 0;
    if (follow == FollowNone)
        return;
    if (follow == FollowA)
        x = ax;
    else if (follow == FollowB)
        x = bx;
    if (listBar)
        DrawListBar(x);
    else
        DrawNowPlaying(x);
}

void DrawSlidePicture(const SlidePicture& picture, int32_t x)
{
    if (!Empty(picture.image))
        DrawPixels(*picture.image, x, picture.y, BlitCopy, 32);
}

// A picture taller than the screen is cut to what a flip can show.
const Image& CutForFlip(const Image& picture, int32_t& y, Image& cut)
{
    const int32_t Hp = layoutMetrics.screenHeight;
    if (picture.height <= Hp)
        return picture;
    // On a screen 320 high the cut keeps 360 rows. With y = -50 it starts at row 50 and y becomes
    // 0, so the same rows stay at the same place; y is the caller's variable and must be used
    // together with the returned picture.
    const int32_t rows = Hp + Hp / 8;
    const int32_t from = y < 0 ? -y : 0;
    CopyImage(cut, picture, picture.width, rows, 0, from);
    if (y < 0)
        y = 0;
    return cut;
}

void BeginFlipFrame(bool inBrowser)
{
    BeginDraw(screen);
    ClearScreen(screen, 0);
    if (inBrowser)
        DrawSideCovers();
}

void EndFlipFrame(bool inBrowser, bool paced)
{
    DrawStatusBar();
    if (!inBrowser)
        DrawNowPlayingControls(0);
    EndDraw(screen);
    if (paced)
        PacedPresent();
    else
        Present(screen);
}

void DrawCentred(const Image& picture, int32_t y)
{
    DrawPixels(picture, (layoutMetrics.screenWidth - picture.width) / 2, y, BlitCopy, 32);
}

void DrawScaled(const Image& source, int32_t w, int32_t h, int32_t y, bool reflection)
{
    // Sizes are raised to at least 1, since ScaleImage takes a zero height as the source's own.
    if (!ScaleImage(flipWork, source, std::max(w, 1), std::max(h, 1), false))
        return;
    DrawCentred(flipWork, y);
    if (reflection && ReflectImage(flipReflection, flipWork, 0))
        DrawCentred(flipReflection, y + flipWork.height);
}

} // namespace

// Every stop needs its start: a return added between the two in an animation would leave the UI
// without ticks.
void StopUiTick()
{
    KillTimer(MainWindowId, TimerUiTick);
}

void StartUiTick()
{
    SetTimer(MainWindowId, TimerUiTick, uiTickPeriod);
}

void PacedPresent()
{
    Clock& clock = GetClock();
    // Unsigned subtraction keeps the interval right when the tick count wraps round to 0.
    const uint32_t since = clock.TickCount() - lastPacedPresent;
    if (since < kPacedFrameMs)
        clock.Sleep(kPacedFrameMs - since);
    Present(screen);
    // Stamped after presenting, so the time the present itself takes is not counted towards the
    // next frame's wait.
    lastPacedPresent = clock.TickCount();
    ++pacedFrames;
}

uint32_t PacedFrameCount()
{
    return pacedFrames;
}

const SlideRecord& LastSlide()
{
    return lastSlide;
}

// Draws over the screen's current contents without presenting them, so the caller has to draw a
// new frame before the next present.
void CaptureListScreen()
{
    // Only the rows, their header and title on white: the status bar and
    // the list bar are drawn live over the sliding picture, so a snapshot
    // of them would slide a second copy across the screen.
    BeginDraw(screen);
    ClearScreen(screen, 255);
    DrawTrackRows(layoutMetrics.scale * uiState.listScroll);
    EndDraw(screen);
    SnapshotScreen(imgListSnapshot, &screen);
}

void CapturePageSnapshot()
{
    // The page row at the top of the screen: at scale 2, layoutHeight 240 and listScroll -50 it is
    // 2 * (120 + 50) = 340. A start outside the page empties the snapshot, and a slide then draws
    // nothing in its place.
    const int32_t from = layoutMetrics.scale * (layoutMetrics.layoutHeight / 2 - uiState.listScroll);
    if (from < 0 || from >= imgFolderPage.height) {
        ResetImage(imgPageSnapshot, false);
        return;
    }
    CopyImage(imgPageSnapshot, imgFolderPage, layoutMetrics.screenWidth, layoutMetrics.screenHeight, 0, from);
}

// Picture A lies to the left of B. Direction 1 moves both left and brings in B; any other value
// moves them right and brings in A.
void SlideScreens(SlidePicture a, SlidePicture b, int direction, bool heldRow, uint32_t sleepMs, bool quick,
    SlideFollow listBar, SlideFollow nowPlaying)
{
    StopUiTick();
    Clock& clock = GetClock();
    const uint32_t start = clock.TickCount();
    const int32_t Wp = layoutMetrics.screenWidth;
    const int steps = quick ? 4 : 8;
    // With a width of 240 and 8 steps, each step is 30 and incoming runs 242, 212, 182 and so on
    // down to 2. The last frame sets it to 0, which also absorbs the remainder of a width the
    // steps do not divide.
    const int32_t step = std::max(Wp / steps, 1);
    const bool forward = direction == 1;
    // The incoming picture and the outgoing one, two pixels apart.
    int32_t incoming = forward ? Wp + 2 : -Wp - 2;
    lastSlide = {};
    for (int k = 1; k <= steps; ++k) {
        clock.Sleep(sleepMs);
        // Setting k here makes the check below put incoming at 0, so this same iteration draws the
        // final frame.
        if (clock.TickCount() - start > kSlideBudgetMs)
            k = steps; // behind: straight to the last frame
        incoming = forward ? std::max(incoming - step, 0) : std::min(incoming + step, 0);
        if (k == steps)
            incoming = 0;
        const int32_t outgoing = forward ? incoming - Wp - 2 : incoming + Wp + 2;
        const int32_t ax = forward ? outgoing : incoming;
        const int32_t bx = forward ? incoming : outgoing;
        const bool arrived = incoming == 0;

        BeginDraw(screen);
        ClearScreen(screen, 0);
        const SlidePicture& out = forward ? a : b;
        const SlidePicture& in = forward ? b : a;
        if (!arrived)
            DrawSlidePicture(out, outgoing);
        DrawSlidePicture(in, incoming);
        if (heldRow && !arrived) {
            // The held row's highlight is not part of the snapshot, so it is drawn anew at the
            // outgoing picture's x and travels with it.
            const PixelRect* rows[] = { uiState.listRowHeld ? &uiState.listRowRect : nullptr,
                uiState.folderRowHeld ? &uiState.folderRowRect : nullptr };
            for (const PixelRect* r : rows) {
                if (r)
                    FillPixels(brushBlack, r->left + outgoing, r->top, r->right + outgoing, r->bottom, 15);
            }
        }
        DrawFollower(listBar, ax, bx, true);
        // The live now-playing screen goes with the picture it follows, and
        // like any outgoing picture is no longer drawn once the other arrived.
        const bool followsOutgoing = (nowPlaying == FollowA && forward) || (nowPlaying == FollowB && !forward);
        if (!(arrived && followsOutgoing))
            DrawFollower(nowPlaying, ax, bx, false);
        DrawStatusBar();
        EndDraw(screen);
        Present(screen);
        lastSlide.lastAX = ax;
        lastSlide.lastBX = bx;
        ++lastSlide.frames;
        if (arrived)
            break;
    }
    StartUiTick();
}

// Runs 18 frames: 2 shrink the front, 7 fold it to a narrow strip, 7 unfold the back and 2 grow it
// to full size. Being late skips the rest of the folding and unfolding but not the growing, so the
// back always ends whole.
void FlipPictures(const Image& frontPicture, int32_t frontY, const Image& backPicture, int32_t backY,
    bool frontReflection, bool backReflection, int direction, bool inBrowser)
{
    StopUiTick();
    Clock& clock = GetClock();
    const uint32_t start = clock.TickCount();
    auto behind = [&] { return clock.TickCount() - start > kFlipBudgetMs; };
    const Image& front = CutForFlip(frontPicture, frontY, flipFront);
    const Image& back = CutForFlip(backPicture, backY, flipBack);
    const int32_t fw = front.width, fh = front.height;
    const int32_t bw = back.width, bh = back.height;

    // Shrink about the centre, two frames.
    int32_t sw = fw, sh = fh, sy = frontY;
    for (int i = 1; i <= 2; ++i) {
        sw = fw - i * fw / 32;
        sh = fh - i * fh / 32;
        // Moving down by half the lost height keeps the centre still: a front 320 high becomes
        // 310, then 300, and starts 5, then 10 lower.
        sy = frontY + i * fh / 64;
        BeginFlipFrame(inBrowser);
        if (fw > 0 && fh > 0)
            DrawScaled(front, sw, sh, sy, frontReflection);
        EndFlipFrame(inBrowser, false);
    }

    // Fold the front away, seven paced frames.
    Image shrunk;
    if (fw > 0 && fh > 0)
        ScaleImage(shrunk, front, std::max(sw, 1), std::max(sh, 1), false);
    // A 300 x 300 picture gives u = 37 and v = 9, so the width falls from 259 to 37 while the
    // inset grows from 9 to 63.
    const int32_t u = shrunk.width / 8, v = shrunk.height / 32;
    for (int j = 0; j < 7; ++j) {
        if (behind())
            break;
        BeginFlipFrame(inBrowser);
        const int32_t w = (7 - j) * u, inset = (j + 1) * v, h = shrunk.height;
        bool warped = false;
        if (w > 0 && h > 0) {
            // Direction 1 shortens the left edge and any other value the right one. The unfolding
            // below shortens the opposite edge, so the turn appears to continue the same way.
            if (direction == 1)
                warped = WarpImage(flipWork, shrunk, 0, inset, w, 0, 0, h - inset, w, h, 0, frontReflection);
            else
                warped = WarpImage(flipWork, shrunk, 0, 0, w, inset, 0, h, w, h - inset, 0, frontReflection);
        }
        if (warped)
            DrawCentred(flipWork, sy);
        EndFlipFrame(inBrowser, true);
    }
    DestroyImage(shrunk);

    if (!inBrowser)
        uiState.trackListShown = !uiState.trackListShown;

    // Unfold the back, seven paced frames.
    Image small;
    const int32_t bw2 = bw * 15 / 16, bh2 = bh * 15 / 16;
    if (bw2 > 0 && bh2 > 0)
        ScaleImage(small, back, bw2, bh2, false);
    for (int j = 0; j < 7; ++j) {
        if (behind())
            break;
        BeginFlipFrame(inBrowser);
        // For bh2 = 300 the inset shrinks from 75 to 19 as the strip widens, the reverse of the
        // folding.
        const int32_t w = (j + 1) * bw2 / 8, inset = bh2 / 4 - j * bh2 / 32, h = bh2;
        bool warped = false;
        if (w > 0 && h > 0 && small.pixels) {
            if (direction == 1)
                warped = WarpImage(flipWork, small, 0, 0, w, inset, 0, h, w, h - inset, 0, backReflection);
            else
                warped = WarpImage(flipWork, small, 0, inset, w, 0, 0, h - inset, w, h, 0, backReflection);
        }
        if (warped)
            DrawCentred(flipWork, backY + bh / 32);
        EndFlipFrame(inBrowser, true);
    }
    DestroyImage(small);

    // Grow to full size, two frames.
    for (int i = 1; i <= 2; ++i) {
        BeginFlipFrame(inBrowser);
        if (bw > 0 && bh > 0) {
            if (i == 2) {
                // The last frame copies the back itself instead of a scaled one, so it stands at
                // its exact size and position.
                DrawCentred(back, backY);
                if (backReflection && ReflectImage(flipReflection, back, 0))
                    DrawCentred(flipReflection, backY + bh);
            } else {
                DrawScaled(back, bw * 31 / 32, bh * 31 / 32, backY + bh / 64, backReflection);
            }
        }
        EndFlipFrame(inBrowser, false);
    }
    StartUiTick();
}

} // namespace kiv
