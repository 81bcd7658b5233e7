/*
 * Converts each pen message to layout units and passes it on as a press, move or release. A press
 * goes to the dialog if one is open, otherwise to the shown screen, whose handler sets the flags
 * in uiState and touchState that later moves and the release depend on. A move drives a held knob,
 * or else measures the drag, scrolls the shown list and then informs the screen. A release settles
 * the list, runs the tap's action and only then clears the flags.
 */
#include "ui/Touch.h"

#include "base/TimerIds.h"
#include "base/ViewMode.h"
#include "device/PeriodicTimers.h"
#include "platform/clock/Clock.h"
#include "platform/display/PenCoordinates.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Messages.h"
#include "render/Layout.h"
#include "render/ScreenWindow.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "ui/AlbumBrowser.h"
#include "ui/AlbumBrowserTouch.h"
#include "ui/Fades.h"
#include "ui/Kinetic.h"
#include "ui/ListTouch.h"
#include "ui/NowPlayingTouch.h"
#include "ui/PenGestures.h"
#include "ui/RedrawScreen.h"
#include "ui/TouchState.h"
#include "ui/UiState.h"

#include <cmath>

// The pen router: every pen event goes first to the quit dialog while it is
// open, then to the hit handling of the screen viewMode shows. The drag's
// motion and speeds are measured here, for every screen alike.
namespace kiv {

namespace {

// The dialog's OK and Cancel buttons, on the bottom button row.
void PenDownDialog(int32_t x, int32_t y)
{
    UiState& ui = uiState;
    if (InButtonRow(x, y, layoutMetrics.innerLeftButtonX))
        ui.okPressed = true;
    else if (InButtonRow(x, y, layoutMetrics.innerRightButtonX))
        ui.cancelPressed = true;
}

// A button acts only if the pen went down on it and is released on it; sliding off cancels the
// press.
void TapDialog(int32_t x, int32_t y)
{
    UiState& ui = uiState;
    if (ui.okPressed) {
        ui.okPressed = false;
        if (InButtonRow(x, y, layoutMetrics.innerLeftButtonX)) {
            // Quitting is handed to a timer instead of being done inside the pen handler. Any
            // other kind of dialog is simply closed by OK.
            if (ui.dialogKind == 3) {
                touchState.dragging = false;
                SetTimer(MainWindowId, TimerQuit, 0);
            } else {
                ui.dialogKind = 0;
            }
        }
    }
    if (ui.cancelPressed) {
        ui.cancelPressed = false;
        if (InButtonRow(x, y, layoutMetrics.innerRightButtonX))
            ui.dialogKind = 0;
    }
}

// The status bar's top right corner hides the player, on every screen.
bool InHideCorner(int32_t x, int32_t y)
{
    return PointIn(x, y, layoutMetrics.layoutWidth - 20, 0, layoutMetrics.layoutWidth, 20);
}

// Accumulates the drag's motion since the last move and measures its speed
// (units per second) on both axes; returns the vertical step (positive
// upwards) the shown list scrolls by.
int32_t MeasurePenMotion(int32_t x, int32_t y)
{
    // The sums keep their sign while the speeds are absolute: a pen going from y 200 to 188 in 20
    // ms adds 12 to velY and gives a speedY of 600.
    TouchState& t = touchState;
    const uint32_t now = GetTickCount();
    const uint32_t dt = now - t.lastMoveTime;
    const int32_t dy = t.lastY - y, dx = t.lastX - x;
    t.lastMoveInterval = dt;
    t.prevSpeedX = t.speedX;
    t.prevSpeedY = t.speedY;
    // Two moves can fall in the same tick; the speed is then 0 instead of a division by zero, but
    // the distance still counts in the sums.
    if (dt > 0) {
        t.speedY = std::fabs(dy * 1000.0 / dt);
        t.speedX = std::fabs(dx * 1000.0 / dt);
    } else {
        t.speedY = t.speedX = 0;
    }
    t.velY += dy;
    t.timeY += int32_t(dt);
    t.velX += dx;
    t.timeX += int32_t(dt);
    t.lastMoveTime = now;
    return dy;
}

void ScrollShownList(int32_t step)
{
    switch (viewMode) {
    case FolderBrowser:
    case MusicList:
        ScrollBy(ShownListScreen(), step);
        break;
    case NowPlaying:
        // The list scrolls only while it is shown; otherwise the motion is left to the screen's
        // own move handler.
        if (uiState.trackListShown)
            ScrollBy(NowPlayingList, step);
        break;
    case AlbumBrowser:
        if (albumBrowser.backSideShown)
            ScrollBy(BackList, step);
        break;
    default:
        break;
    }
}

// A released drag over a list: back into range if it ran past an end,
// otherwise a fling if it was fast enough.
void SettleList(ScrollList list, int32_t span)
{
    if (touchState.lists[list].springing)
        SetUpSpringBack(list, span);
    else
        ApplyFlingTest();
}

} // namespace

void PenToLayout(int32_t& x, int32_t& y)
{
    // Brings the point to layout size before any turning, because the turns subtract from the
    // layout's width and height: 150 becomes 200.
    if (layoutMetrics.square320) {
        x = x * 4 / 3;
        y = y * 4 / 3;
    }
    const int32_t width = layoutMetrics.layoutWidth, height = layoutMetrics.layoutHeight;
    // Both results need the original point, so it is copied before x and y are overwritten.
    const int32_t penX = x, penY = y;
    const bool browser = viewMode == AlbumBrowser;
    if (layoutMetrics.displayRotation == 0) {
        // A quarter turn swaps the axes and mirrors one of them: with a width of 320, pen point
        // (10, 300) becomes (20, 10).
        if (browser && layoutMetrics.drawRotation == 1) {
            x = width - penY;
            y = penX;
        } else if (browser && layoutMetrics.drawRotation == 4) {
            x = penY;
            y = height - penX;
        }
    } else if (layoutMetrics.displayRotation == 1 || layoutMetrics.displayRotation == 4) {
        if (!browser) {
            if (layoutMetrics.drawRotation == 4) {
                x = width - penY;
                y = penX;
            } else {
                x = penY;
                y = height - penX;
            }
        } else if (layoutMetrics.drawRotation != layoutMetrics.displayRotation) {
            // Mirrors both axes, a half turn. When the two rotations agree, the browser's point is
            // already right.
            x = width - penX;
            y = height - penY;
        }
    }
}

void PenDown(int32_t x, int32_t y)
{
    if (uiState.dialogKind != 0) {
        PenDownDialog(x, y);
        return;
    }
    switch (viewMode) {
    case FolderBrowser:
        PenDownFolderBrowser(x, y);
        break;
    case MusicList:
        PenDownTrackList(x, y);
        break;
    case NowPlaying:
        PenDownNowPlaying(x, y);
        break;
    case AlbumBrowser:
        PenDownAlbumBrowser(x, y);
        break;
    default:
        break;
    }
}

void PenMove(int32_t x, int32_t y)
{
    TouchState& t = touchState;
    // A held knob takes the whole move, so no list scrolls and no drag motion adds up meanwhile.
    if (t.volumeDragging) {
        DragVolumeKnob(x, y);
        return;
    }
    if (uiState.seekDragging) {
        DragPositionKnob(x, y);
        return;
    }
    if (!t.dragging)
        return;

    // The last point is replaced only after measuring, since the step is the difference from it.
    // The screen's handler runs after that and sees sums that include this move.
    ScrollShownList(MeasurePenMotion(x, y));
    t.lastY = y;
    t.lastX = x;

    switch (viewMode) {
    case FolderBrowser:
        MoveHeldFolderRow(x, y);
        break;
    case MusicList:
        MoveHeldTrackListRow(x, y);
        break;
    case NowPlaying:
        MovePenNowPlaying(x, y);
        break;
    case AlbumBrowser:
        MovePenAlbumBrowser(x, y);
        break;
    default:
        break;
    }
}

void PenUp(int32_t x, int32_t y)
{
    UiState& ui = uiState;
    TouchState& t = touchState;
    ArmBacklightTimers();
    switch (viewMode) {
    case NowPlaying:
        // A press that started no drag leaves the list's motion alone. Settling comes before
        // TapAction, while the drag flag is still set; TapDialog may clear it.
        if (ui.trackListShown && t.dragging)
            SettleList(NowPlayingList, layoutMetrics.screenHeight);
        TapAction(x, y);
        break;
    case AlbumBrowser:
        if (albumBrowser.backSideShown && t.dragging)
            SettleList(BackList, layoutMetrics.layoutHeight);
        TapAction(x, y);
        t.backRowHeld = false;
        break;
    case FolderBrowser:
    case MusicList:
        if (t.dragging)
            SettleList(ShownListScreen(), layoutMetrics.screenHeight);
        TapAction(x, y);
        ui.folderRowHeld = ui.listRowHeld = false;
        break;
    default:
        break;
    }
    if (t.volumeDragging) // released over the top panel: the volume set is kept all the same
        SaveNumber(u"MusicVolume", settings.musicVolume);
    // No press outlives the pen.
    t.dragging = false;
    // Cleared only after TapAction, because the tap handling reads these flags to know what was
    // pressed.
    ui.playPressed = ui.nextPressed = ui.prevPressed = false;
    ui.barLeftPressed = ui.barMiddlePressed = ui.barRightPressed = false;
    ui.okPressed = ui.cancelPressed = false;
    ui.seekDragging = false;
    ui.trackRowHeld = false;
    t.volumeDragging = t.repeatPressed = t.shufflePressed = t.backPressed = t.flipPressed = false;
}

void TapAction(int32_t x, int32_t y)
{
    // The top 20 units are tested before the dialog, so the hide corner works while the dialog is
    // open, and no other tap there reaches the dialog or a screen.
    if (y <= 19) {
        if (InHideCorner(x, y))
            HidePlayer();
        return;
    }
    if (uiState.dialogKind != 0) {
        TapDialog(x, y);
        return;
    }
    switch (viewMode) {
    case NowPlaying:
        TapNowPlaying(x, y);
        break;
    case FolderBrowser:
    case MusicList:
        TapListScreen(x, y);
        break;
    case AlbumBrowser:
        TapAlbumBrowser(x, y);
        break;
    default:
        break;
    }
}

void OnPenMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    int32_t x = PointX(LParam(lParam));
    int32_t y = PointY(LParam(lParam));
    PenToLayout(x, y);
    switch (message) {
    case WM_LBUTTONDOWN:
        // Set before PenDown and kept until the next press, so HeldLongEnoughForRow can still read
        // it on later events.
        touchState.downByMouse = (wParam & PenFromMouse) != 0;
        PenDown(x, y);
        break;
    case WM_MOUSEMOVE:
        PenMove(x, y);
        break;
    case WM_LBUTTONUP:
        PenUp(x, y);
        break;
    default:
        break;
    }
}

void UiTick()
{
    // The redraw comes first, so whatever KineticStep changes has to wait for a later redraw.
    RedrawScreen();
    KineticStep();
}

} // namespace kiv
