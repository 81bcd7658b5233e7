/*
 * Turns pen points and times into the answers the screens' pen handlers act on: which button,
 * which row, still a tap, held long enough. StartDrag stores the down point and time in
 * touchState; IsTap and HeldLongEnoughForRow measure against them later.
 */
#include "ui/PenGestures.h"

#include "base/ViewMode.h"
#include "platform/clock/Clock.h"
#include "render/Layout.h"

#include <cstdlib>

namespace kiv {

namespace {

constexpr int32_t kTapDistance = 10;
constexpr uint32_t kRowHoldMs = 50;

} // namespace

int PixelsPerUnit()
{
    return layoutMetrics.scale > 0 ? layoutMetrics.scale : 1;
}

bool PointIn(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return x >= left && x < right && y >= top && y < bottom;
}

int32_t FloorDivide(int32_t a, int32_t b)
{
    if (b <= 0)
        return 0;
    // Division truncates towards zero, so a negative remainder needs one less: -5 / 20 gives 0 and
    // becomes row -1, while -20 / 20 is exact and stays -1.
    int32_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

bool InButtonRow(int32_t x, int32_t y, int32_t buttonX)
{
    return PointIn(x, y, buttonX, layoutMetrics.buttonRowY, buttonX + layoutMetrics.buttonWidth,
        layoutMetrics.buttonRowY + layoutMetrics.buttonHeight);
}

bool IsTap(int32_t x, int32_t y)
{
    const TouchState& t = touchState;
    return std::abs(x - t.downX) < kTapDistance && std::abs(y - t.downY) < kTapDistance;
}

bool HeldLongEnoughForRow()
{
    // The unsigned difference stays right when the tick count wraps.
    return touchState.downByMouse || GetTickCount() - touchState.downTime > kRowHoldMs;
}

void StartDrag(int32_t x, int32_t y, DragAxes axes)
{
    TouchState& t = touchState;
    t.dragging = true;
    t.downX = t.lastX = x;
    t.downY = t.lastY = y;
    t.downTime = t.lastMoveTime = GetTickCount();
    t.velY = 0;
    t.timeY = 0;
    // A vertical drag leaves the horizontal sums as they were.
    if (axes == DragAxes::Both) {
        t.velX = 0;
        t.timeX = 0;
    }
}

ScrollList ShownListScreen()
{
    return viewMode == FolderBrowser ? FolderPageList : TrackListScreen;
}

void ClearListMotion(ScrollList list)
{
    touchState.velY = 0;
    touchState.timeY = 0;
    touchState.lists[list].springing = false;
}

} // namespace kiv
