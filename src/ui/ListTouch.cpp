/*
 * Turns pen input on the two list screens into held rows, drags, screen changes and playback. Pen
 * down marks a bar button or starts a drag and holds the row under it, moving keeps or drops that
 * row, and pen up works out the row again from the current scroll offset. Changing the page has a
 * fixed order: capture the old screen, change the shared folder and scroll state, list the new
 * entries, then slide between the two pictures.
 */
#include "ui/ListTouch.h"
#include "ui/Touch.h"

#include "base/Log.h"
#include "base/ViewMode.h"
#include "library/FolderBrowser.h"
#include "library/LibraryLists.h"
#include "library/PlayFrom.h"
#include "library/ScanLibrary.h"
#include "media/FolderPath.h"
#include "player/PlaybackState.h"
#include "render/ImageOps.h"
#include "render/Layout.h"
#include "render/Skin.h"
#include "ui/FolderPage.h"
#include "ui/Kinetic.h"
#include "ui/PenGestures.h"
#include "ui/TouchState.h"
#include "ui/Transitions.h"
#include "ui/UiState.h"

namespace kiv {

namespace {

// The folder browser's rows start 25 units below the list's offset, the
// track list's 50; a row's rectangle is in pixels, as the drawing places it.
int32_t FolderRowIndexAt(int32_t y)
{
    // Rounding down matters above the first row: at one pixel per unit and 40-pixel rows, a point
    // 5 units above it gives -1, where plain division would give 0 and hit the first row.
    return FloorDivide(PixelsPerUnit() * (y - uiState.listScroll - 25), layoutMetrics.folderRowHeight);
}

int32_t TrackRowIndexAt(int32_t y)
{
    // At two pixels per unit, offset -100 and 80-pixel rows, y = 90 gives 2 * (90 + 100 - 50) =
    // 280, which is row 3.
    return FloorDivide(PixelsPerUnit() * (y - uiState.listScroll - 50), layoutMetrics.listRowHeight);
}

PixelRect TrackRowRectAt(int32_t y)
{
    const int unit = PixelsPerUnit(), rowHeight = layoutMetrics.listRowHeight;
    // Snaps the point down to a grid of row heights that moves with the list, so the rectangle
    // spans the point's height. At two pixels per unit, offset -10 and 60-pixel rows, y = 110
    // gives 200 / 60 = 3 rows and a top of 180 + 20 = 200; the point's pixel row is 220.
    const int32_t top
        = rowHeight * FloorDivide(unit * (y - uiState.listScroll - 20), rowHeight) + unit * (uiState.listScroll + 20);
    return { 0, top, layoutMetrics.screenWidth, top + rowHeight };
}

PixelRect FolderRowRectAt(int32_t y)
{
    const int unit = PixelsPerUnit(), rowHeight = layoutMetrics.folderRowHeight;
    const int32_t top
        = rowHeight * FloorDivide(unit * (y - uiState.listScroll - 20), rowHeight) + unit * (uiState.listScroll + 20);
    // The shade is inset 5 units on the left and stops short of the right edge by the mark's width
    // plus 5: in a layout 240 wide with a mark of 20 it runs from 5 to 215 units.
    return { 5 * unit, top, unit * (layoutMetrics.layoutWidth - imgSubfolderMark.width - 5), top + rowHeight };
}

// A folder row's right end, where its subfolder mark opens the folder
// instead of choosing it.
bool OnSubfolderMark(int32_t x)
{
    return x > layoutMetrics.layoutWidth - 40;
}

void PenDownListBar(int32_t x, int32_t y)
{
    UiState& ui = uiState;
    // Clearing all three first leaves at most one button pressed. The middle one can be pressed
    // only while a track is loaded, which is also when DrawListBar shows it.
    ui.barLeftPressed = ui.barMiddlePressed = ui.barRightPressed = false;
    if (InButtonRow(x, y, layoutMetrics.outerLeftButtonX))
        ui.barLeftPressed = true;
    else if (InButtonRow(x, y, layoutMetrics.outerRightButtonX))
        ui.barRightPressed = true;
    else if (playback.trackLoaded && InButtonRow(x, y, layoutMetrics.middleButtonX))
        ui.barMiddlePressed = true;
}

void ResetListScreen()
{
    UiState& ui = uiState;
    // The motion has to stop along with the jump to the top, or a running fling would carry the
    // new page away from it.
    ClearListMotion(ShownListScreen());
    ui.listBarShown = true;
    ui.listScroll = 0;
    ui.dialogKind = 0;
}

// The bar's back button: the track list goes back to its folder's page, a
// folder page up to its parent's.
void ListBarBack()
{
    // Matches where DrawListScreen puts the folder page at offset 0, so the page does not jump
    // when the slide ends.
    const int32_t pageY = -layoutMetrics.screenHeight / 2;
    if (viewMode == MusicList) {
        // Captured before the view mode and offset change, because the picture must show the
        // screen being left.
        CaptureListScreen();
        viewMode = FolderBrowser;
        // TapFolderRow saved the page the folder was chosen from: after choosing /Music/A on the
        // page of /Music, back shows /Music again.
        libraryLists.browseFolder = libraryLists.savedBrowseFolder;
        ResetListScreen();
        ListFolderEntries();
        SlideScreens({ &imgFolderPage, pageY }, { &imgListSnapshot, 0 }, 2, false, 15, false, FollowFixed, FollowNone);
    } else {
        CapturePageSnapshot();
        WideString parent = ParentFolder(libraryLists.browseFolder);
        libraryLists.browseFolder = parent.empty() ? WideString(u"/") : parent;
        ResetListScreen();
        ListFolderEntries();
        SlideScreens({ &imgFolderPage, pageY }, { &imgPageSnapshot, 0 }, 2, false, 15, false, FollowFixed, FollowNone);
    }
    // Both branches end on a folder page with a new number of entries, so the scroll range has to
    // be worked out again.
    ComputeListLimits(FolderPageList, int(libraryLists.folderEntries.size()));
}

// The bar's middle button: now playing slides in over the list.
void ListBarNowPlaying()
{
    UiState& ui = uiState;
    if (viewMode == MusicList) {
        CaptureListScreen();
        SlideScreens({ &imgListSnapshot, 0 }, {}, 1, true, 15, false, FollowA, FollowB);
    } else {
        // The folder page already exists as a picture and slides from its current scroll position;
        // the track list is drawn row by row and needs a snapshot first.
        SlideScreens({ &imgFolderPage, PixelsPerUnit() * ui.listScroll - layoutMetrics.screenHeight / 2 }, {}, 1, false,
            15, false, FollowA, FollowB);
    }
    ui.listRowHeld = ui.folderRowHeld = ui.trackRowHeld = false;
    touchState.lists[NowPlayingList].springing = false;
    viewMode = NowPlaying;
}

void TapListBar(int32_t x, int32_t y)
{
    UiState& ui = uiState;
    // A button acts only if the pen went down and came up on it; sliding off before the release
    // cancels it.
    if (ui.barLeftPressed && InButtonRow(x, y, layoutMetrics.outerLeftButtonX))
        ListBarBack();
    else if (ui.barMiddlePressed && InButtonRow(x, y, layoutMetrics.middleButtonX))
        ListBarNowPlaying();
    else if (ui.barRightPressed && InButtonRow(x, y, layoutMetrics.outerRightButtonX))
        ui.dialogKind = 3;
}

// A folder row: the first row chooses the folder shown; another chooses its
// folder, or opens it when tapped on its subfolder mark.
void TapFolderRow(int32_t x, int32_t y)
{
    UiState& ui = uiState;
    TouchState& t = touchState;
    if (HeldLongEnoughForRow() && y >= ui.listScroll + 25) {
        // Must come before browseFolder changes, since ListBarBack returns to this folder.
        libraryLists.savedBrowseFolder = libraryLists.browseFolder;
        const int32_t i = FolderRowIndexAt(y);
        if (i == 0) {
            // The snapshot comes first because SlideInChosenFolder uses it as the outgoing
            // picture.
            CapturePageSnapshot();
            ChooseFolder();
        } else if (i > 0 && i < int32_t(libraryLists.folderEntries.size())) {
            // The path is taken from the entry before the list is refilled; after that, i no
            // longer refers to the tapped row.
            libraryLists.browseFolder = EntryPath(libraryLists.browseFolder, libraryLists.folderEntries[size_t(i)]);
            CapturePageSnapshot();
            ListFolderEntries();
            // The entries are now those of the tapped folder, with the folder itself as the first
            // row. A size of 1 therefore means there is nothing to open, and even a tap on the
            // mark chooses the folder.
            if (!OnSubfolderMark(x) || libraryLists.folderEntries.size() == 1) {
                ChooseFolder();
            } else {
                ui.listScroll = 0;
                ComputeListLimits(FolderPageList, int(libraryLists.folderEntries.size()));
                SlideScreens({ &imgPageSnapshot, 0 }, { &imgFolderPage, -layoutMetrics.screenHeight / 2 }, 1, false, 15,
                    false, FollowFixed, FollowNone);
                // The opened page starts at rest, without speed left from the drag.
                t.velY = 0;
                t.timeY = 0;
            }
        }
    }
    // The snapshots serve only the slides, so they are dropped on every path, including a tap that
    // hit no row.
    ResetImage(imgPageSnapshot, false);
    ResetImage(imgListSnapshot, false);
    ui.folderRowHeld = false;
    t.downX = t.downY = 0;
}

void TapTrackRow(int32_t y)
{
    UiState& ui = uiState;
    if (HeldLongEnoughForRow() && y >= ui.listScroll + 50) {
        const int32_t i = TrackRowIndexAt(y);
        LogDebug("pressed music %d", i);
        // A tap below the last row is logged but plays nothing.
        if (i >= 0 && i < int32_t(libraryLists.shownTracks.size())) {
            // The list may have scrolled since pen down, so the shaded rectangle is placed again
            // before the slide can use it.
            ui.listRowRect = TrackRowRectAt(y);
            PlayFromList(i);
        }
    }
    touchState.downX = touchState.downY = 0;
}

} // namespace

void PenDownFolderBrowser(int32_t x, int32_t y)
{
    UiState& ui = uiState;
    // The bar is tested first, so a press on it never starts a drag or holds a row.
    if (y >= layoutMetrics.buttonRowY) {
        PenDownListBar(x, y);
        return;
    }
    if (!PointIn(x, y, 0, 16, layoutMetrics.layoutWidth, layoutMetrics.layoutHeight - 50))
        return;
    StartDrag(x, y, DragAxes::Vertical);
    if (y >= ui.listScroll + 25) {
        const int32_t i = FolderRowIndexAt(y);
        // A press in the rightmost 40 units still starts the drag, but the row is not shaded, as
        // the tap there is meant for the subfolder mark.
        if (i >= 0 && i < int32_t(libraryLists.folderEntries.size()) && x < layoutMetrics.layoutWidth - 40) {
            ui.folderRowHeld = true;
            ui.folderRowRect = FolderRowRectAt(y);
        }
    }
}

void PenDownTrackList(int32_t x, int32_t y)
{
    UiState& ui = uiState;
    if (y >= layoutMetrics.buttonRowY) {
        PenDownListBar(x, y);
        return;
    }
    // Touches count from 56 units down here, against 16 on the folder page.
    if (!PointIn(x, y, 0, 56, layoutMetrics.layoutWidth, layoutMetrics.layoutHeight - 50))
        return;
    StartDrag(x, y, DragAxes::Vertical);
    if (y >= ui.listScroll + 50) {
        const int32_t i = TrackRowIndexAt(y);
        if (i >= 0 && i < int32_t(libraryLists.shownTracks.size())) {
            ui.listRowHeld = true;
            ui.listRowRect = TrackRowRectAt(y);
        }
    }
}

void MoveHeldFolderRow(int32_t x, int32_t y)
{
    UiState& ui = uiState;
    // A row dropped once stays dropped when the pen comes back; only another pen down holds one.
    if (!ui.folderRowHeld)
        return;
    if (IsTap(x, y)) // still within 10 units of the down point
        ui.folderRowRect = FolderRowRectAt(y);
    else
        ui.folderRowHeld = false;
}

void MoveHeldTrackListRow(int32_t x, int32_t y)
{
    UiState& ui = uiState;
    if (!ui.listRowHeld)
        return;
    if (IsTap(x, y)) // still within 10 units of the down point
        ui.listRowRect = TrackRowRectAt(y);
    else
        ui.listRowHeld = false;
}

void TapListScreen(int32_t x, int32_t y)
{
    if (y >= layoutMetrics.buttonRowY && uiState.listBarShown) {
        TapListBar(x, y);
        return;
    }
    // A row is chosen only by a release that ends a drag and is still within the tap distance; a
    // longer drag only scrolls.
    if (!touchState.dragging || !IsTap(x, y))
        return;
    if (viewMode == FolderBrowser)
        TapFolderRow(x, y);
    else
        TapTrackRow(y);
}

// A track tapped in the track list: the now-playing screen slides in over
// the list, the held row's shade going with it.
void SlideToNowPlaying()
{
    UiState& ui = uiState;
    // Now playing opens on the art. The details level is set to 0 as well, so they vanish at once
    // and do not fade out during the slide.
    ui.trackListShown = false;
    ui.detailsShown = false;
    ui.detailsAlpha = 0;
    // The flag is lifted only while the snapshot is taken and put back for the slide, which would
    // otherwise shade a row that is already shaded in the picture.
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
    // The offset is reset before the capture, so the incoming picture shows the new list from its
    // top. The page snapshot must already exist; TapFolderRow takes it.
    uiState.listScroll = 0;
    ClearListMotion(TrackListScreen);
    ComputeListLimits(TrackListScreen, int(libraryLists.shownTracks.size()));
    CaptureListScreen();
    SlideScreens({ &imgPageSnapshot, 0 }, { &imgListSnapshot, 0 }, 1, false, 15, false, FollowFixed, FollowNone);
}

} // namespace kiv
