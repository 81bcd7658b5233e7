/*
 * Turns pen messages into presses, drags, flicks and taps for the folder list, the track list, the
 * now-playing screen and the album browser. OnPenMessage maps the point to layout units; PenDown
 * then records in touchState and uiState what was hit, PenMove scrolls, seeks, sets the volume or
 * recognises a flick, and PenUp settles a scroll before TapAction acts on the press. A button acts
 * only when the release falls on it too, and PenUp clears the flags that are left. Pen positions
 * are layout units while picture sizes and row rectangles are pixels, S() to the unit.
 */
#include "base/TimerIds.h"
#include "ui/Touch.h"

#include "base/Log.h"
#include "device/PeriodicTimers.h"
#include "render/ScreenWindow.h"
#include "base/ViewMode.h"
#include "library/LibraryListener.h"
#include "library/FolderBrowser.h"
#include "media/FolderPath.h"
#include "library/LibraryLists.h"
#include "library/PlayFrom.h"
#include "library/PlayOrder.h"
#include "library/PlayPosition.h"
#include "library/ScanLibrary.h"
#include "media/AlbumRing.h"
#include "media/NowPlayingArt.h"
#include "platform/clock/Clock.h"
#include "platform/display/PenCoordinates.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Messages.h"
#include "player/PlaybackState.h"
#include "player/PlayerListener.h"
#include "player/PlayerHost.h"
#include "render/ImageOps.h"
#include "render/Layout.h"
#include "render/Skin.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "ui/AlbumBrowser.h"
#include "ui/Fades.h"
#include "ui/FolderPage.h"
#include "ui/Kinetic.h"
#include "ui/RedrawScreen.h"
#include "ui/ScreenListeners.h"
#include "ui/TimeTexts.h"
#include "ui/TouchState.h"
#include "ui/TrackListPicture.h"
#include "ui/Transitions.h"
#include "ui/UiState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kiv {


namespace {

// Both distances are in layout units, as PenToLayout delivers them.
constexpr int32_t kTapDistance = 10;
constexpr uint32_t kRowHoldMs = 50;
constexpr double kFlickDistance = 100;

// The right and bottom edges are outside, so two areas that share an edge never both take a point.
bool In(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return x >= left && x < right && y >= top && y < bottom;
}

// Rounds down where plain division rounds towards zero: -5 / 30 gives -1, not 0, so a point just
// above the first row is not taken for row 0. A divisor of 0 or less gives 0 instead of a division
// by zero.
int32_t FloorDiv(int32_t a, int32_t b)
{
    if (b <= 0)
        return 0;
    int32_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Pixels per layout unit. It is used as a divisor throughout, hence the 1 for a scale that is not
// set.
int S()
{
    return layoutMetrics.scale > 0 ? layoutMetrics.scale : 1;
}

// The info band's height in pixels; it has to be divided by S() before it is compared with a pen
// position.
int32_t T()
{
    return imgInfoBand.height;
}

// Measures from the point StartDrag stored, each axis by itself: 9 units away is still a tap, 10
// is not.
bool IsTap(int32_t x, int32_t y)
{
    const TouchState& t = touchState;
    return std::abs(x - t.downX) < kTapDistance && std::abs(y - t.downY) < kTapDistance;
}

// A pen has to rest for more than 50 ms before a row counts as pressed, which drops brief touches;
// a mouse press counts at once.
bool HeldForRow()
{
    return touchState.downByMouse || GetTickCount() - touchState.downTime > kRowHoldMs;
}

// Makes this point the origin for IsTap and for the distances PenMove adds up. The two list
// screens scroll in y only and pass false, which leaves the sums for x as they were.
void StartDrag(int32_t x, int32_t y, bool bothDirections)
{
    TouchState& t = touchState;
    t.dragging = true;
    t.downX = t.lastX = x;
    t.downY = t.lastY = y;
    t.downTime = t.lastMoveTime = GetTickCount();
    t.velY = 0;
    t.timeY = 0;
    if (bothDirections) {
        t.velX = 0;
        t.timeX = 0;
    }
}

// Depends on viewMode, so a caller that changes the view has to do so before asking for the list.
ScrollList ListScreenList()
{
    return viewMode == FolderBrowser ? FolderPageList : TrackListScreen;
}

void ClearListMotion(ScrollList list)
{
    touchState.velY = 0;
    touchState.timeY = 0;
    touchState.lists[list].springing = false;
}

// Rows of the lists in pixels, as the drawing places them.
PixelRect TrackScreenRow(int32_t y)
{
    // Snaps a pen position in layout units to its row in pixels. At scale 1 with rows of 30 and no
    // scroll, y 65 gives (65 - 20) / 30 = 1, so the row spans 50 to 80. The scroll is taken off
    // before the division and added back after it, so the rectangle moves with the list.
    const int s = S(), R = layoutMetrics.listRowHeight;
    const int32_t top = R * FloorDiv(s * (y - uiState.listScroll - 20), R) + s * (uiState.listScroll + 20);
    return { 0, top, layoutMetrics.screenWidth, top + R };
}

PixelRect FolderRow(int32_t y)
{
    const int s = S(), Rf = layoutMetrics.folderRowHeight;
    const int32_t top = Rf * FloorDiv(s * (y - uiState.listScroll - 20), Rf) + s * (uiState.listScroll + 20);
    // The shade ends before the subfolder mark, whose strip at the right has its own action in
    // TapFolderRow.
    return { 5 * s, top, s * (layoutMetrics.layoutWidth - imgSubfolderMark.width - 5), top + Rf };
}

// The inverse of NowPlayingRow. At scale 2, with a band of 60 pixels, rows of 60 and no scroll, y
// 100 gives 2 * 68 - 60 = 76, which is row 1; that row spans pixels 184 to 244 and holds pixel
// 200. The result may be negative or past the end, so callers check it.
int32_t NowPlayingRowAt(int32_t y)
{
    return FloorDiv(S() * (y - uiState.trackListScroll - 32) - T(), layoutMetrics.listRowHeight);
}

PixelRect NowPlayingRow(int32_t i)
{
    const int32_t top = T() + S() * (uiState.trackListScroll + 32) + layoutMetrics.listRowHeight * i;
    return { 0, top, layoutMetrics.screenWidth, top + layoutMetrics.listRowHeight };
}

// Two row heights above the first track are not rows, hence the subtraction here and the i + 2 in
// BackRow. At scale 1 with rows of 30 and no scroll, y 75 gives 65 - 60 = 5, row 0, which spans 70
// to 100.
int32_t BackRowAt(int32_t y)
{
    return FloorDiv(S() * (y - albumBrowser.backScroll - 10) - 2 * layoutMetrics.listRowHeight, layoutMetrics.listRowHeight);
}

PixelRect BackRow(int32_t i)
{
    const int32_t left = (layoutMetrics.screenWidth - imgAlbumBack.width) / 2;
    const int32_t top = layoutMetrics.listRowHeight * (i + 2) + S() * (albumBrowser.backScroll + 10);
    return { left, top, left + imgAlbumBack.width, top + layoutMetrics.listRowHeight };
}

// The centre column of the album browser's back: as wide as the back.
int32_t BackColumnInset()
{
    return (layoutMetrics.layoutWidth - imgAlbumBack.width / S()) / 2;
}

// Only notes which button is down; TapListBar acts at the release. The flags are cleared first so
// that no more than one is set, and the middle button takes no press while no track is loaded.
void PenDownListBar(int32_t x, int32_t y)
{
    UiState& ui = uiState;
    ui.barLeftPressed = ui.barMiddlePressed = ui.barRightPressed = false;
    const int32_t bw = layoutMetrics.buttonWidth, bh = layoutMetrics.buttonHeight, top = layoutMetrics.buttonRowY;
    if (In(x, y, layoutMetrics.outerLeftButtonX, top, layoutMetrics.outerLeftButtonX + bw, top + bh))
        ui.barLeftPressed = true;
    else if (In(x, y, layoutMetrics.outerRightButtonX, top, layoutMetrics.outerRightButtonX + bw, top + bh))
        ui.barRightPressed = true;
    else if (playback.trackLoaded && In(x, y, layoutMetrics.middleButtonX, top, layoutMetrics.middleButtonX + bw, top + bh))
        ui.barMiddlePressed = true;
}

// The position and the picture are in pixels and are brought down to layout units to meet the pen.
bool InButton(int32_t x, int32_t y, const Image& picture, int32_t pixelX)
{
    const int s = S();
    return In(x, y, pixelX / s, layoutMetrics.controlsY / s, (pixelX + picture.width) / s, (layoutMetrics.controlsY + picture.height) / s);
}

// Tests the areas in a fixed order, and each one returns, so a press on a control never starts a
// drag as well. The knob of the position bar comes first because it lies over areas tested later.
void PenDownNowPlaying(int32_t x, int32_t y)
{
    UiState& ui = uiState;
    TouchState& t = touchState;
    const int s = S();
    const int32_t W = layoutMetrics.layoutWidth, H = layoutMetrics.layoutHeight;
    if (ui.detailsShown) {
        const int32_t k = ui.positionKnobX;
        const int32_t kw = imgPositionKnob.width, kh = imgPositionKnob.height;
        // The target reaches one knob size beyond the knob on each side: a knob 20 wide at x 100
        // takes presses from 80 up to 140 at scale 1.
        if (In(x, y, k - kw / s, (layoutMetrics.positionKnobY - kh) / s, k + 2 * kw / s, (layoutMetrics.positionKnobY + 2 * kh) / s)) {
            ui.seekDragging = true;
            ui.seekKnobX = k;
            // The drag starts from where the knob stands: a knob touched and
            // let go, or dragged back to the start, must not seek to a target
            // left over from an earlier drag.
            const int32_t barWidth = imgPositionBarOn.width;
            int32_t fill = 0;
            // The widened product cannot overflow, and the tests for 0 keep an unknown duration
            // out of the division. A bar of 200 at 60 of 240 seconds gives 50. PenMove compares
            // against this fill, so a knob held still leaves resumePosition alone.
            if (playback.durationSeconds > 0 && playback.positionSeconds > 0)
                fill = int32_t(int64_t(barWidth) * playback.positionSeconds / playback.durationSeconds);
            t.seekLastFill = std::min(fill, barWidth);
            playback.resumePosition = playback.positionSeconds;
            return;
        }
    }
    if (y <= 49) {
        if (In(x, y, 0, 0, 40, 50))
            t.backPressed = true;
        else if (In(x, y, W - 40, 0, W, 50))
            t.flipPressed = true;
        return;
    }
    // Everything below the knob's top edge belongs to the volume. A press there that misses the
    // knob is swallowed, and the play buttons get only what lies above.
    if (y > layoutMetrics.volumeKnobY / s) {
        const int32_t vx = ui.volumeKnobPixelX, vw = imgVolumeKnob.width;
        if (x >= (vx - vw) / s && x < (vx + 2 * vw) / s)
            t.volumeDragging = true;
        return;
    }
    if (y > H - 50) {
        if (InButton(x, y, imgPlay, layoutMetrics.playButtonX))
            ui.playPressed = true;
        else if (InButton(x, y, imgForward, layoutMetrics.forwardButtonX))
            ui.nextPressed = true;
        else if (InButton(x, y, imgBackward, layoutMetrics.backwardButtonX))
            ui.prevPressed = true;
        return;
    }
    const int32_t band = T() / s;
    // These two cells exist only with the details over the art. With a band of 30 units they span
    // y 46 to 76.
    if (ui.detailsShown && !ui.trackListShown) {
        const int32_t cell = layoutMetrics.repeatCellWidth / s;
        if (In(x, y, 0, band + 16, cell, 2 * band + 16)) {
            t.repeatPressed = true;
            return;
        }
        if (In(x, y, W - cell, band + 16, W, 2 * band + 16)) {
            t.shufflePressed = true;
            return;
        }
    }
    if (In(x, y, 0, 50, W, H - 50)) {
        // The drag starts even on a row, because the press may still turn into a scroll;
        // MoveHeldRows lets the row go if it does.
        StartDrag(x, y, true);
        if (ui.trackListShown && y >= band + ui.trackListScroll + 32) {
            const int32_t i = NowPlayingRowAt(y);
            if (i >= 0 && i < int32_t(playPosition.albumTracks.size())) {
                ui.trackRowHeld = true;
                ui.trackRowRect = NowPlayingRow(i);
            }
        }
    }
}

void PenDownAlbumBrowser(int32_t x, int32_t y)
{
    TouchState& t = touchState;
    const int s = S();
    const int32_t q = BackColumnInset();
    // A drag starts wherever the pen lands, since the front reads flicks across its whole area.
    // Only a press inside the back's column can hold a row as well.
    StartDrag(x, y, true);
    if (albumBrowser.backSideShown && In(x, y, q, 0, layoutMetrics.layoutWidth - q, layoutMetrics.layoutHeight)
        && y >= 2 * layoutMetrics.listRowHeight / s + albumBrowser.backScroll + 16) {
        const int32_t i = BackRowAt(y);
        if (i >= 0 && i < int32_t(albumBrowser.backTracks.size())) {
            t.backRowHeld = true;
            t.backRowRect = BackRow(i);
        }
    }
}

// Reads a drag over the art as a flick. The sums are last minus current, so a negative velX means
// the pen went right, and a negative velY means it went down.
void MoveNowPlayingArt(int32_t x, int32_t y)
{
    TouchState& t = touchState;
    const int32_t H = layoutMetrics.layoutHeight;
    if (!(y > 50 && y < H - 50))
        return;
    // Album flicks count only below the repeat and shuffle cells, whose lower edge this is.
    const int32_t belowDetails = 2 * T() / S() + 16;
    bool called = false;
    if (t.velX < -kFlickDistance && y > belowDetails) {
        PreviousAlbum();
        called = true;
    } else if (t.velX > kFlickDistance && y > belowDetails) {
        NextAlbum();
        called = true;
    }
    // A stroke along a side edge enters the album browser turned: down on the left or up on the
    // right gives 1, the two opposite strokes give 4. These are the values PenToLayout and
    // MoveAlbumBrowserFront test drawRotation for.
    int rotation = 0;
    if (x < layoutMetrics.tapZoneLeftX) {
        if (t.velY < -kFlickDistance)
            rotation = 1;
        else if (t.velY > kFlickDistance)
            rotation = 4;
    } else if (x > layoutMetrics.tapZoneRightX) {
        if (t.velY < -kFlickDistance)
            rotation = 4;
        else if (t.velY > kFlickDistance)
            rotation = 1;
    }
    if (rotation != 0) {
        EnterAlbumBrowser(rotation);
        called = true;
    }
    if (called)
        ZeroDragMotion(); // a long drag may trigger again after another 100 pixels
}

void MoveAlbumBrowserFront(int32_t x)
{
    TouchState& t = touchState;
    // Only a nearly level drag browses: less than 20 units of vertical travel and more than 30 of
    // horizontal.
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
    // The strokes that leave mirror each other by rotation and by side. With rotation 4, down in
    // the left third or up in the right third leaves; with rotation 1 it is the other way round.
    bool leave = false;
    if (x < third)
        leave = (layoutMetrics.drawRotation == 4 && t.velY < -kFlickDistance) || (layoutMetrics.drawRotation == 1 && t.velY > kFlickDistance);
    else if (x > layoutMetrics.layoutWidth - third)
        leave = (layoutMetrics.drawRotation == 1 && t.velY < -kFlickDistance) || (layoutMetrics.drawRotation == 4 && t.velY > kFlickDistance);
    if (leave)
        LeaveAlbumBrowser();
}

// Keeps a held row's shade under the pen while the press can still be a tap. Once the pen has gone
// 10 units the row is let go, and moving back does not hold it again: only a new pen down does.
void MoveHeldRows(int32_t x, int32_t y)
{
    UiState& ui = uiState;
    TouchState& t = touchState;
    const bool near = IsTap(x, y); // still within 10 units of the down point
    switch (viewMode) {
    case NowPlaying:
        if (ui.trackListShown && ui.trackRowHeld) {
            if (near)
                ui.trackRowRect = NowPlayingRow(NowPlayingRowAt(y));
            else
                ui.trackRowHeld = false;
        }
        break;
    case AlbumBrowser:
        if (albumBrowser.backSideShown && t.backRowHeld) {
            if (near)
                t.backRowRect = BackRow(BackRowAt(y));
            else
                t.backRowHeld = false;
        }
        break;
    case MusicList:
        if (ui.listRowHeld) {
            if (near)
                ui.listRowRect = TrackScreenRow(y);
            else
                ui.listRowHeld = false;
        }
        break;
    case FolderBrowser:
        if (ui.folderRowHeld) {
            if (near)
                ui.folderRowRect = FolderRow(y);
            else
                ui.folderRowHeld = false;
        }
        break;
    default:
        break;
    }
}

// The switches between screens that a tap makes.

void BackToTrackList()
{
    ClearListMotion(TrackListScreen);
    // The view changes before the capture because the list is the screen arriving; in ListBarBack
    // it is the one leaving, so there the capture comes first.
    viewMode = MusicList;
    CaptureListScreen();
    SlideScreens({ &imgListSnapshot, 0 }, {}, 2, false, 15, false, FollowA, FollowB);
    ComputeListLimits(TrackListScreen, int(libraryLists.shownTracks.size()));
}

void FlipNowPlaying()
{
    UiState& ui = uiState;
    // The picture is built only when it is marked invalid, and it has to be ready before either
    // flip uses it.
    if (!ui.trackListImageValid)
        BuildTrackListPicture();
    ComputeListLimits(NowPlayingList, int(playPosition.albumTracks.size()));
    const bool loaded = nowPlayingArt.artLoaded;
    const Image& art = loaded ? nowPlayingArt.imgArt : imgNoArt;
    const int32_t artTop = loaded ? nowPlayingArt.artY : layoutMetrics.artY;
    // The same pixel as the top of NowPlayingRow(0), so the flipped picture meets the rows the pen
    // will hit.
    const int32_t listTop = T() + S() * (ui.trackListScroll + 32);
    if (ui.trackListShown)
        FlipPictures(imgTrackList, listTop, art, artTop, false, true, 2, false);
    else
        FlipPictures(art, artTop, imgTrackList, listTop, true, false, 1, false);
}

// Clears the motion of the list belonging to the current viewMode, so the view has to be switched
// before this call.
void ResetListScreen()
{
    UiState& ui = uiState;
    ClearListMotion(ListScreenList());
    ui.listBarShown = true;
    ui.listScroll = 0;
    ui.dialogKind = 0;
}

// From the track list this returns to the folder page the list was chosen from; from a folder page
// it goes to the parent. Either way the leaving screen is captured first, because the lines after
// it replace the view or the folder that the capture is to show.
void ListBarBack()
{
    const int32_t pageY = -layoutMetrics.screenHeight / 2;
    if (viewMode == MusicList) {
        CaptureListScreen();
        viewMode = FolderBrowser;
        libraryLists.browseFolder = libraryLists.savedBrowseFolder;
        ResetListScreen();
        ListFolderEntries();
        SlideScreens({ &imgFolderPage, pageY }, { &imgListSnapshot, 0 }, 2, false, 15, false, FollowFixed, FollowNone);
    } else {
        CapturePageSnapshot();
        WideString parent = ParentFolder(libraryLists.browseFolder);
        // With no parent to go to, the browser stays at the root rather than at an empty path.
        libraryLists.browseFolder = parent.empty() ? WideString(u"/") : parent;
        ResetListScreen();
        ListFolderEntries();
        SlideScreens({ &imgFolderPage, pageY }, { &imgPageSnapshot, 0 }, 2, false, 15, false, FollowFixed, FollowNone);
    }
    // Needs the entry count of the new folder, so it follows ListFolderEntries.
    ComputeListLimits(FolderPageList, int(libraryLists.folderEntries.size()));
}

void ListBarNowPlaying()
{
    UiState& ui = uiState;
    if (viewMode == MusicList) {
        CaptureListScreen();
        SlideScreens({ &imgListSnapshot, 0 }, {}, 1, true, 15, false, FollowA, FollowB);
    } else {
        // The folder page starts half a screen above the top when the list is not scrolled. With a
        // screen 640 high, scale 2 and a scroll of -40 it stands at -80 - 320 = -400.
        SlideScreens({ &imgFolderPage, S() * ui.listScroll - layoutMetrics.screenHeight / 2 }, {}, 1, false, 15, false, FollowA,
            FollowB);
    }
    // The pressed row belongs to the screen being left; a flag kept here would shade a row when
    // that screen returns.
    ui.listRowHeld = ui.folderRowHeld = ui.trackRowHeld = false;
    touchState.lists[NowPlayingList].springing = false;
    viewMode = NowPlaying;
}

// Needs both the flag from PenDownListBar and a release inside the same button, so sliding off a
// button cancels it. The right button only opens dialog 3; TapAction handles its answer.
void TapListBar(int32_t x, int32_t y)
{
    UiState& ui = uiState;
    const int32_t bw = layoutMetrics.buttonWidth, bh = layoutMetrics.buttonHeight, top = layoutMetrics.buttonRowY;
    if (ui.barLeftPressed && In(x, y, layoutMetrics.outerLeftButtonX, top, layoutMetrics.outerLeftButtonX + bw, top + bh))
        ListBarBack();
    else if (ui.barMiddlePressed && In(x, y, layoutMetrics.middleButtonX, top, layoutMetrics.middleButtonX + bw, top + bh))
        ListBarNowPlaying();
    else if (ui.barRightPressed && In(x, y, layoutMetrics.outerRightButtonX, top, layoutMetrics.outerRightButtonX + bw, top + bh))
        ui.dialogKind = 3;
}

// Row 0 stands for the browsed folder itself and chooses it. Another row moves into its folder
// first, then either chooses it or opens it as a new page, depending on where the tap fell.
void TapFolderRow(int32_t x, int32_t y)
{
    UiState& ui = uiState;
    TouchState& t = touchState;
    if (HeldForRow() && y >= ui.listScroll + 25) {
        // Saved before browseFolder moves on, for ListBarBack. Choosing the Jazz row while
        // browsing Music saves Music, so going back from Jazz's tracks shows Music again.
        libraryLists.savedBrowseFolder = libraryLists.browseFolder;
        const int32_t i = FloorDiv(S() * (y - ui.listScroll - 25), layoutMetrics.folderRowHeight);
        if (i == 0) {
            CapturePageSnapshot();
            ChooseFolder();
        } else if (i > 0 && i < int32_t(libraryLists.folderEntries.size())) {
            libraryLists.browseFolder = EntryPath(libraryLists.browseFolder, libraryLists.folderEntries[size_t(i)]);
            // The snapshot has to show the old page, so it is taken before the entries are listed
            // anew. The size test that follows already sees the new folder's entries.
            CapturePageSnapshot();
            ListFolderEntries();
            // A tap in the last 40 units opens the folder, anywhere else chooses it. A list of one
            // entry has just row 0, the folder itself, so there is nothing to open and the folder
            // is chosen.
            if (x <= layoutMetrics.layoutWidth - 40 || libraryLists.folderEntries.size() == 1) {
                ChooseFolder();
            } else {
                ui.listScroll = 0;
                ComputeListLimits(FolderPageList, int(libraryLists.folderEntries.size()));
                SlideScreens({ &imgPageSnapshot, 0 }, { &imgFolderPage, -layoutMetrics.screenHeight / 2 }, 1, false, 15, false,
                    FollowFixed, FollowNone);
                t.velY = 0;
                t.timeY = 0;
            }
        }
    }
    // Both snapshots are let go only here, after the slides above have been given them.
    ResetImage(imgPageSnapshot, false);
    ResetImage(imgListSnapshot, false);
    ui.folderRowHeld = false;
    t.downX = t.downY = 0;
}

void TapTrackRow(int32_t y)
{
    UiState& ui = uiState;
    TouchState& t = touchState;
    if (HeldForRow() && y >= ui.listScroll + 50) {
        // With rows of 30 at scale 1 and a scroll of -60, y 65 gives (65 + 60 - 50) / 30 = 2. The
        // test above keeps the dividend from being negative.
        const int32_t i = FloorDiv(S() * (y - ui.listScroll - 50), layoutMetrics.listRowHeight);
        LogDebug("pressed music %d", i);
        if (i >= 0 && i < int32_t(libraryLists.shownTracks.size())) {
            ui.listRowRect = TrackScreenRow(y);
            PlayFromList(i);
        }
    }
    t.downX = t.downY = 0;
}

// Finishes the press that PenDownNowPlaying began, using the flag it left. A seek goes first,
// wherever the pen is lifted, then come the areas below the top panel, and last the two corners of
// that panel.
void TapNowPlaying(int32_t x, int32_t y)
{
    UiState& ui = uiState;
    TouchState& t = touchState;
    const int s = S();
    const int32_t W = layoutMetrics.layoutWidth, H = layoutMetrics.layoutHeight;
    if (ui.seekDragging) {
        ui.seekDragging = false;
        const int32_t kh = imgPositionKnob.height;
        // Letting go within one knob height of the knob seeks to resumePosition; further away the
        // seek is dropped. With the knob at pixel 100 and 20 high, releases between 80 and 140
        // count. Position and pending flag are set before RestorePosition is called.
        if (s * y > layoutMetrics.positionKnobY - kh && s * y < layoutMetrics.positionKnobY + 2 * kh) {
            playback.restorePositionPending = true;
            playback.positionSeconds = playback.resumePosition;
            RestorePosition();
        }
        return;
    }
    if (y > 49) {
        if (t.volumeDragging) {
            t.volumeDragging = false;
            // PenMove changes the volume on each move but stores nothing, so the setting is
            // written once, at the release.
            SaveNumber(u"MusicVolume", settings.musicVolume);
            return;
        }
        if (y > H - 50) {
            if (ui.playPressed) {
                ui.playPressed = false;
                if (InButton(x, y, imgPlay, layoutMetrics.playButtonX))
                    TogglePause();
            } else if (ui.nextPressed) {
                ui.nextPressed = false;
                if (InButton(x, y, imgForward, layoutMetrics.forwardButtonX)) {
                    if (settings.playShuffle)
                        ShuffleTrack();
                    else
                        NextTrack();
                }
            } else if (ui.prevPressed) {
                ui.prevPressed = false;
                if (InButton(x, y, imgBackward, layoutMetrics.backwardButtonX))
                    PreviousTrack();
            }
            return;
        }
        const int32_t band = T() / s;
        if (ui.detailsShown && !ui.trackListShown) {
            const int32_t cell = layoutMetrics.repeatCellWidth / s;
            // A release outside the cell falls through without effect: a press on these cells
            // started no drag, so the tap test further down fails.
            if (t.repeatPressed) {
                t.repeatPressed = false;
                if (In(x, y, 0, band + 16, cell, 2 * band + 16)) {
                    settings.repeatAlbum = settings.repeatAlbum ? 0 : 1;
                    SaveNumber(u"RepeatAlbum", settings.repeatAlbum);
                    return;
                }
            }
            if (t.shufflePressed) {
                t.shufflePressed = false;
                if (In(x, y, W - cell, band + 16, W, 2 * band + 16)) {
                    settings.playShuffle = settings.playShuffle ? 0 : 1;
                    SaveNumber(u"PlayShuffle", settings.playShuffle);
                    return;
                }
            }
        }
        if (t.dragging && IsTap(x, y)) {
            if (ui.trackRowHeld && HeldForRow()) {
                if (y >= band + ui.trackListScroll + 32) {
                    const int32_t i = NowPlayingRowAt(y);
                    if (i >= 0 && i < int32_t(playPosition.albumTracks.size())) {
                        ui.trackRowRect = NowPlayingRow(i);
                        PlayFromAlbumTracks(i);
                    }
                }
            } else if (!ui.trackListShown && HeldForRow()) {
                ui.detailsShown = !ui.detailsShown;
                if (ui.detailsShown) {
                    // While a track plays the stored second may lag, so it is read anew before the
                    // texts are rendered; a paused track keeps the stored one.
                    if (!playback.paused)
                        playback.positionSeconds = GetPositionSeconds();
                    UpdateTimeTexts(playback.positionSeconds);
                }
            }
        }
        ui.trackRowHeld = false;
        t.dragging = false;
        return;
    }
    if (t.backPressed) {
        t.backPressed = false;
        if (In(x, y, 0, 0, 40, 50))
            BackToTrackList();
        return;
    }
    if (t.flipPressed) {
        t.flipPressed = false;
        if (In(x, y, W - 40, 0, W, 50))
            FlipNowPlaying();
    }
}

void TapAlbumBrowser(int32_t x, int32_t y)
{
    TouchState& t = touchState;
    AlbumBrowserState& b = albumBrowser;
    if (!IsTap(x, y))
        return;
    t.dragging = false;
    const int32_t W = layoutMetrics.layoutWidth, H = layoutMetrics.layoutHeight;
    // After playing the row the code goes on to the back side branch, where a point inside the
    // column changes nothing more.
    if (t.backRowHeld && HeldForRow()) {
        if (y >= b.backScroll + 16) {
            const int32_t i = BackRowAt(y);
            if (i >= 0 && i < int32_t(b.backTracks.size())) {
                t.backRowRect = BackRow(i);
                PlayFromBrowsedAlbum(i, b.backTracks[size_t(i)]);
            }
        }
    }
    ArtSlot& centre = albumRing.Slot(CentreSlot);
    if (b.backSideShown) {
        const int32_t q = BackColumnInset();
        // Turns the cover back only if the pen both went down and came up outside the column, so a
        // tap across its edge does nothing.
        if (!In(x, y, q, 0, W - q, H) && !In(t.downX, t.downY, q, 0, W - q, H)) {
            FlipPictures(imgAlbumBack, S() * (b.backScroll + 16), centre.shaped, centre.y, false, false, 2, true);
            b.backSideShown = false;
        }
        return;
    }
    // The centre cover's left edge splits the width in three. With a width of 320 and an edge at
    // 80, a tap in 80 to 240 turns the cover over, to the left of it goes back one album and to
    // the right goes on one. Both ends of the tap have to lie in the same part.
    const int32_t q = centre.x / S();
    auto both = [&](int32_t left, int32_t right) {
        return In(x, y, left, 0, right, H) && In(t.downX, t.downY, left, 0, right, H);
    };
    if (both(q, W - q)) {
        // The back is built before the flip that shows it.
        BuildBackPicture();
        FlipPictures(centre.shaped, centre.y, imgAlbumBack, S() * (b.backScroll + 16), false, false, 1, true);
        ZeroDragMotion();
        b.backSideShown = true;
    } else if (both(0, q)) {
        BrowsePrevious(false);
    } else if (both(W - q, W)) {
        BrowseNext(false);
    }
}

// A track tapped in the track list: the now-playing screen slides in over
// the list, the held row's shade going with it.
} // namespace

// The now-playing screen arrives with its art in front, without track list or details. listRowHeld
// is off just for the capture and restored for the slide, so the row is not shaded twice, then
// cleared for good.
void SlideToNowPlaying()
{
    UiState& ui = uiState;
    ui.trackListShown = false;
    ui.detailsShown = false;
    ui.detailsAlpha = 0;
    const bool held = ui.listRowHeld;
    ui.listRowHeld = false; // the slide shades the row itself
    CaptureListScreen();
    ui.listRowHeld = held;
    SlideScreens({ &imgListSnapshot, 0 }, {}, 1, true, 15, false, FollowA, FollowB);
    ui.listRowHeld = false;
    touchState.lists[NowPlayingList].springing = false;
    viewMode = NowPlaying;
}

// A folder chosen in the folder browser: its track list slides in.
void SlideInChosenFolder()
{
    // Scroll and limits are set before the capture, so the list slides in from its top.
    // imgPageSnapshot has to hold the folder page already; TapFolderRow captures it before it
    // calls ChooseFolder.
    uiState.listScroll = 0;
    ClearListMotion(TrackListScreen);
    ComputeListLimits(TrackListScreen, int(libraryLists.shownTracks.size()));
    CaptureListScreen();
    SlideScreens({ &imgPageSnapshot, 0 }, { &imgListSnapshot, 0 }, 1, false, 15, false, FollowFixed, FollowNone);
}

// Maps a display point to the layout as it is drawn, by quarter or half turns that depend on the
// view. In a browser layout of 320 by 240 on an unturned display, the point (100, 50) becomes
// (270, 100) for drawRotation 1 and (50, 140) for 4. A combination not named below passes
// unchanged.
void PenToLayout(int32_t& x, int32_t& y)
{
    // Scaled before any turn, because W and H are in layout units: 240 becomes 320.
    if (layoutMetrics.square320) {
        x = x * 4 / 3;
        y = y * 4 / 3;
    }
    const int32_t W = layoutMetrics.layoutWidth, H = layoutMetrics.layoutHeight;
    const int32_t px = x, py = y;
    const bool browser = viewMode == AlbumBrowser;
    if (layoutMetrics.displayRotation == 0) {
        if (browser && layoutMetrics.drawRotation == 1) {
            x = W - py;
            y = px;
        } else if (browser && layoutMetrics.drawRotation == 4) {
            x = py;
            y = H - px;
        }
    } else if (layoutMetrics.displayRotation == 1 || layoutMetrics.displayRotation == 4) {
        if (!browser) {
            if (layoutMetrics.drawRotation == 4) {
                x = W - py;
                y = px;
            } else {
                x = py;
                // A view other than the browser undoes the quarter turn of the display here.
                y = H - px;
            }
        } else if (layoutMetrics.drawRotation != layoutMetrics.displayRotation) {
            x = W - px;
            y = H - py;
        }
    }
}

// An open dialog takes every press, so nothing behind it can be dragged or held. Otherwise the
// view decides, and on the two list screens the button row is tested before the list.
void PenDown(int32_t x, int32_t y)
{
    UiState& ui = uiState;
    if (ui.dialogKind != 0) {
        const int32_t bw = layoutMetrics.buttonWidth, bh = layoutMetrics.buttonHeight, top = layoutMetrics.buttonRowY;
        if (In(x, y, layoutMetrics.innerLeftButtonX, top, layoutMetrics.innerLeftButtonX + bw, top + bh))
            ui.okPressed = true;
        else if (In(x, y, layoutMetrics.innerRightButtonX, top, layoutMetrics.innerRightButtonX + bw, top + bh))
            ui.cancelPressed = true;
        return;
    }
    const int s = S();
    switch (viewMode) {
    case FolderBrowser:
        if (y >= layoutMetrics.buttonRowY) {
            PenDownListBar(x, y);
        } else if (In(x, y, 0, 16, layoutMetrics.layoutWidth, layoutMetrics.layoutHeight - 50)) {
            StartDrag(x, y, false);
            if (y >= ui.listScroll + 25) {
                const int32_t i = FloorDiv(s * (y - ui.listScroll - 25), layoutMetrics.folderRowHeight);
                // The right strip opens a subfolder instead of choosing it, so a press there
                // starts a drag but shades no row.
                if (i >= 0 && i < int32_t(libraryLists.folderEntries.size()) && x < layoutMetrics.layoutWidth - 40) {
                    ui.folderRowHeld = true;
                    ui.folderRowRect = FolderRow(y);
                }
            }
        }
        break;
    case MusicList:
        if (y >= layoutMetrics.buttonRowY) {
            PenDownListBar(x, y);
        } else if (In(x, y, 0, 56, layoutMetrics.layoutWidth, layoutMetrics.layoutHeight - 50)) {
            StartDrag(x, y, false);
            if (y >= ui.listScroll + 50) {
                const int32_t i = FloorDiv(s * (y - ui.listScroll - 50), layoutMetrics.listRowHeight);
                if (i >= 0 && i < int32_t(libraryLists.shownTracks.size())) {
                    ui.listRowHeld = true;
                    ui.listRowRect = TrackScreenRow(y);
                }
            }
        }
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

// A grip on the volume or the position knob owns the pen until it is lifted; only without one does
// the move count as a drag.
void PenMove(int32_t x, int32_t y)
{
    UiState& ui = uiState;
    TouchState& t = touchState;
    const int s = S();
    if (t.volumeDragging) {
        if (y < layoutMetrics.volumeKnobY / s)
            return; // above the knob the volume stays where it is
        // At least 1, for the division. On a bar 150 wide, 60 units from its left end set the
        // volume to 60 * 100 / 150 = 40.
        const int32_t width = std::max(imgVolumeBarOn.width, 1);
        const int32_t v = std::clamp(x - layoutMetrics.volumeBarX, 0, imgVolumeBarOn.width);
        settings.musicVolume = v * 100 / width;
        SetVolume(uint8_t(settings.musicVolume));
        return;
    }
    if (ui.seekDragging) {
        const int32_t kh = imgPositionKnob.height;
        // Outside the knob's band the last target stays as it was.
        if (!(y > (layoutMetrics.positionKnobY - kh) / s && y < (layoutMetrics.positionKnobY + 2 * kh) / s))
            return;
        const int32_t barWidth = std::max(imgPositionBarOn.width, 1);
        const int32_t f = std::clamp(x - layoutMetrics.positionBarX, 0, imgPositionBarOn.width);
        // Works only when the fill changes, so the time texts are not rendered for each small
        // move. On a bar of 200 and a track of 240 seconds, a fill of 50 aims at second 60, the
        // reverse of the sum in PenDownNowPlaying.
        if (f != t.seekLastFill) {
            playback.resumePosition = int32_t(int64_t(f) * playback.durationSeconds / barWidth);
            UpdateTimeTexts(playback.resumePosition);
            t.seekLastFill = f;
        }
        ui.seekKnobX = layoutMetrics.positionBarX + f - (imgPositionKnob.width / 2) / s;
        return;
    }
    if (!t.dragging)
        return;

    const uint32_t now = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps round to 0 between two moves.
    const uint32_t dt = now - t.lastMoveTime;
    const int32_t dy = t.lastY - y, dx = t.lastX - x;
    t.lastMoveInterval = dt;
    // The speed before this one is kept, so it has to be copied before the new one is worked out.
    t.prevSpeedX = t.speedX;
    t.prevSpeedY = t.speedY;
    // 12 units in 20 ms make 600 units a second. Two moves within the same tick count as speed 0,
    // which avoids a division by zero.
    if (dt > 0) {
        t.speedY = std::fabs(dy * 1000.0 / dt);
        t.speedX = std::fabs(dx * 1000.0 / dt);
    } else {
        t.speedY = t.speedX = 0;
    }
    // velX and velY add up distance since the drag began or was last zeroed, not speed; the flick
    // tests compare these sums with distances such as 100.
    t.velY += dy;
    t.timeY += int32_t(dt);
    t.velX += dx;
    t.timeX += int32_t(dt);
    t.lastMoveTime = now;

    switch (viewMode) {
    case FolderBrowser:
    case MusicList:
        ScrollBy(ListScreenList(), dy);
        break;
    case NowPlaying:
        if (ui.trackListShown)
            ScrollBy(NowPlayingList, dy);
        break;
    case AlbumBrowser:
        if (albumBrowser.backSideShown)
            ScrollBy(BackList, dy);
        break;
    default:
        break;
    }
    t.lastY = y;
    t.lastX = x;

    // The art and the browser's front have no list to scroll, so there the drag is read as a
    // gesture. These calls may change the view, hence the return after each.
    if (viewMode == NowPlaying && !ui.trackListShown) {
        MoveNowPlayingArt(x, y);
        return;
    }
    if (viewMode == AlbumBrowser && !albumBrowser.backSideShown) {
        MoveAlbumBrowserFront(x);
        return;
    }
    MoveHeldRows(x, y);
}

// The order matters: a scroll is settled while dragging is still set, then TapAction reads the
// press flags, and only then are they cleared.
void PenUp(int32_t x, int32_t y)
{
    UiState& ui = uiState;
    TouchState& t = touchState;
    ArmBacklightTimers();
    // A list pulled past its limits springs back; one within them is tested for a fling.
    auto settle = [&](ScrollList list, int32_t span) {
        if (t.lists[list].springing)
            SetUpSpringBack(list, span);
        else
            ApplyFlingTest();
    };
    switch (viewMode) {
    case NowPlaying:
        if (ui.trackListShown && t.dragging)
            settle(NowPlayingList, layoutMetrics.screenHeight);
        TapAction(x, y);
        break;
    case AlbumBrowser:
        if (albumBrowser.backSideShown && t.dragging)
            settle(BackList, layoutMetrics.layoutHeight);
        TapAction(x, y);
        t.backRowHeld = false;
        break;
    case FolderBrowser:
    case MusicList:
        if (t.dragging)
            settle(ListScreenList(), layoutMetrics.screenHeight);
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
    ui.playPressed = ui.nextPressed = ui.prevPressed = false;
    ui.barLeftPressed = ui.barMiddlePressed = ui.barRightPressed = false;
    ui.okPressed = ui.cancelPressed = false;
    ui.seekDragging = false;
    ui.trackRowHeld = false;
    t.volumeDragging = t.repeatPressed = t.shufflePressed = t.backPressed = t.flipPressed = false;
}

// The top 20 units belong to the corner that hides the player and are tested even before an open
// dialog; a release elsewhere in that strip does nothing.
void TapAction(int32_t x, int32_t y)
{
    UiState& ui = uiState;
    TouchState& t = touchState;
    const int32_t W = layoutMetrics.layoutWidth;
    if (y <= 19) {
        if (In(x, y, W - 20, 0, W, 20))
            HidePlayer();
        return;
    }
    if (ui.dialogKind != 0) {
        const int32_t bw = layoutMetrics.buttonWidth, bh = layoutMetrics.buttonHeight, top = layoutMetrics.buttonRowY;
        if (ui.okPressed) {
            ui.okPressed = false;
            if (In(x, y, layoutMetrics.innerLeftButtonX, top, layoutMetrics.innerLeftButtonX + bw, top + bh)) {
                if (ui.dialogKind == 3) {
                    t.dragging = false;
                    // The quit is left to a timer, so this pen handler can finish first;
                    // dialogKind stays 3 meanwhile.
                    SetTimer(MainWindowId, TimerQuit, 0);
                } else {
                    ui.dialogKind = 0;
                }
            }
        }
        if (ui.cancelPressed) {
            ui.cancelPressed = false;
            if (In(x, y, layoutMetrics.innerRightButtonX, top, layoutMetrics.innerRightButtonX + bw, top + bh))
                ui.dialogKind = 0;
        }
        return;
    }
    switch (viewMode) {
    case NowPlaying:
        TapNowPlaying(x, y);
        break;
    case FolderBrowser:
    case MusicList:
        if (y >= layoutMetrics.buttonRowY && ui.listBarShown) {
            TapListBar(x, y);
            break;
        }
        // Only a press that began on the list and stayed within the tap distance chooses a row;
        // the rest was a scroll.
        if (!t.dragging || !IsTap(x, y))
            break;
        if (viewMode == FolderBrowser)
            TapFolderRow(x, y);
        else
            TapTrackRow(y);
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
    // The point is converted once, here, so the handlers below work in layout units alone.
    PenToLayout(x, y);
    switch (message) {
    case WM_LBUTTONDOWN:
        // Set before PenDown and kept until the next press, since HeldForRow reads it at the
        // release.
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

// Draws first and moves afterwards, so a scroll step made here is seen at the next tick.
void UiTick()
{
    RedrawScreen();
    KineticStep();
}

} // namespace kiv
