#include "ui/AlbumBrowserTouch.h"

#include "library/PlayFrom.h"
#include "media/AlbumRing.h"
#include "render/Layout.h"
#include "render/Skin.h"
#include "ui/AlbumBrowser.h"
#include "ui/PenGestures.h"
#include "ui/TouchState.h"
#include "ui/Transitions.h"

#include <cstdlib>

namespace kiv {

namespace {

// The back's track rows, two rows below its scrolled top: the row under a
// point, and a row's rectangle in pixels as the drawing places it.
int32_t BackRowIndexAt(int32_t y)
{
    return FloorDivide(PixelsPerUnit() * (y - albumBrowser.backScroll - 10) - 2 * layoutMetrics.listRowHeight,
        layoutMetrics.listRowHeight);
}

PixelRect BackRowRect(int32_t i)
{
    const int32_t left = (layoutMetrics.screenWidth - imgAlbumBack.width) / 2;
    const int32_t top = layoutMetrics.listRowHeight * (i + 2) + PixelsPerUnit() * (albumBrowser.backScroll + 10);
    return { left, top, left + imgAlbumBack.width, top + layoutMetrics.listRowHeight };
}

// The centre column of the album browser's back: as wide as the back.
int32_t BackColumnInset()
{
    return (layoutMetrics.layoutWidth - imgAlbumBack.width / PixelsPerUnit()) / 2;
}

void FlickFront(int32_t x)
{
    TouchState& t = touchState;
    if (std::abs(int32_t(t.velY)) < 20) {
        if (t.velX < -30) {
            BrowsePrevious(true);
            return;
        }
        if (t.velX > 30) {
            BrowseNext(true);
            return;
        }
    }
    const int32_t third = layoutMetrics.layoutWidth / 3; // the turned width: the portrait height's third
    bool leave = false;
    if (x < third)
        leave = (layoutMetrics.drawRotation == 4 && t.velY < -kFlickDistance)
            || (layoutMetrics.drawRotation == 1 && t.velY > kFlickDistance);
    else if (x > layoutMetrics.layoutWidth - third)
        leave = (layoutMetrics.drawRotation == 1 && t.velY < -kFlickDistance)
            || (layoutMetrics.drawRotation == 4 && t.velY > kFlickDistance);
    if (leave)
        LeaveAlbumBrowser();
}

void MoveHeldBackRow(int32_t x, int32_t y)
{
    TouchState& t = touchState;
    if (!t.backRowHeld)
        return;
    if (IsTap(x, y)) // still within 10 units of the down point
        t.backRowRect = BackRowRect(BackRowIndexAt(y));
    else
        t.backRowHeld = false;
}

void TapBackRow(int32_t y)
{
    TouchState& t = touchState;
    AlbumBrowserState& b = albumBrowser;
    if (y >= b.backScroll + 16) {
        const int32_t i = BackRowIndexAt(y);
        if (i >= 0 && i < int32_t(b.backTracks.size())) {
            t.backRowRect = BackRowRect(i);
            PlayFromBrowsedAlbum(i, b.backTracks[size_t(i)]);
        }
    }
}

// Where the pen went down and came up both lie in the column.
bool TapInColumn(int32_t x, int32_t y, int32_t left, int32_t right)
{
    const TouchState& t = touchState;
    return PointIn(x, y, left, 0, right, layoutMetrics.layoutHeight)
        && PointIn(t.downX, t.downY, left, 0, right, layoutMetrics.layoutHeight);
}

// On the back, a tap beside it turns the cover over again.
void TapBack(int32_t x, int32_t y)
{
    const TouchState& t = touchState;
    AlbumBrowserState& b = albumBrowser;
    ArtSlot& centre = albumRing.Slot(CentreSlot);
    const int32_t inset = BackColumnInset();
    const int32_t right = layoutMetrics.layoutWidth - inset;
    if (!PointIn(x, y, inset, 0, right, layoutMetrics.layoutHeight)
        && !PointIn(t.downX, t.downY, inset, 0, right, layoutMetrics.layoutHeight)) {
        FlipPictures(
            imgAlbumBack, PixelsPerUnit() * (b.backScroll + 16), centre.shaped, centre.y, false, false, 2, true);
        b.backSideShown = false;
    }
}

// On the front, the centre cover turns over to its tracks and a side cover
// moves the ring.
void TapFront(int32_t x, int32_t y)
{
    AlbumBrowserState& b = albumBrowser;
    ArtSlot& centre = albumRing.Slot(CentreSlot);
    const int32_t inset = centre.x / PixelsPerUnit();
    if (TapInColumn(x, y, inset, layoutMetrics.layoutWidth - inset)) {
        BuildBackPicture();
        FlipPictures(
            centre.shaped, centre.y, imgAlbumBack, PixelsPerUnit() * (b.backScroll + 16), false, false, 1, true);
        ZeroDragMotion();
        b.backSideShown = true;
    } else if (TapInColumn(x, y, 0, inset)) {
        BrowsePrevious(false);
    } else if (TapInColumn(x, y, layoutMetrics.layoutWidth - inset, layoutMetrics.layoutWidth)) {
        BrowseNext(false);
    }
}

} // namespace

void PenDownAlbumBrowser(int32_t x, int32_t y)
{
    TouchState& t = touchState;
    const int32_t inset = BackColumnInset();
    StartDrag(x, y, DragAxes::Both);
    if (albumBrowser.backSideShown
        && PointIn(x, y, inset, 0, layoutMetrics.layoutWidth - inset, layoutMetrics.layoutHeight)
        && y >= 2 * layoutMetrics.listRowHeight / PixelsPerUnit() + albumBrowser.backScroll + 16) {
        const int32_t i = BackRowIndexAt(y);
        if (i >= 0 && i < int32_t(albumBrowser.backTracks.size())) {
            t.backRowHeld = true;
            t.backRowRect = BackRowRect(i);
        }
    }
}

void MovePenAlbumBrowser(int32_t x, int32_t y)
{
    if (albumBrowser.backSideShown)
        MoveHeldBackRow(x, y);
    else
        FlickFront(x);
}

void TapAlbumBrowser(int32_t x, int32_t y)
{
    if (!IsTap(x, y))
        return;
    touchState.dragging = false;
    if (touchState.backRowHeld && HeldLongEnoughForRow())
        TapBackRow(y);
    if (albumBrowser.backSideShown)
        TapBack(x, y);
    else
        TapFront(x, y);
}

} // namespace kiv
