/*
 * Shows the track list by keeping text pictures for one page of rows in a ring and copying them to
 * the screen. A draw resizes the ring if the track count no longer fits it, moves it to the window
 * the offset asks for, then paints rows, header band and title in that order. The ring must be
 * invalidated when the shown tracks are replaced, because a new list of equal length would pass
 * the size check.
 */
#include "ui/TrackRows.h"

#include "library/LibraryLists.h"
#include "render/Layout.h"
#include "render/RenderText.h"
#include "render/Skin.h"
#include "ui/EmptyList.h"
#include "ui/ListTitle.h"
#include "ui/RowRing.h"
#include "ui/ScreenDraw.h"
#include "ui/UiState.h"

#include <algorithm>

namespace kiv {

namespace {

constexpr uint32_t kRowTextColour = 0x0A0A0A;
constexpr uint32_t kWhite = 0xFFFFFF;

// A row stands 6 units from the left edge; a name too long for the row
// ends in an ellipsis as far from the right edge.
void RenderRow(int slot, int row)
{
    if (row < 0 || size_t(row) >= libraryLists.shownTracks.size())
        return;
    const WideView path = libraryLists.shownTracks[size_t(row)];
    // The name is what follows the last slash; a path without one is shown whole.
    size_t slash = path.find_last_of(u'/');
    WideString name(slash == WideView::npos ? path : path.substr(slash + 1));
    Image& picture = rowRing.imgRowText[size_t(slot)];
    if (name.empty()
        || !RenderText(picture, &screen, 14 * layoutMetrics.scale, 500, kRowTextColour, name,
            DtSingleLine | DtEndEllipsis, 1, -12 * layoutMetrics.scale, kWhite))
        ResetImage(picture, false);
}

int RowCount()
{
    return int(libraryLists.shownTracks.size());
}

} // namespace

void InvalidateRowRing()
{
    ResetRowRing(rowRing, RowCount(), layoutMetrics.listPageRows);
}

void FillRowRing(int top)
{
    MoveRowRing(rowRing, top, layoutMetrics.listRowHeight, RowCount(), RenderRow);
}

void DrawTrackRows(int offset)
{
    const int s = layoutMetrics.scale;
    const int R = layoutMetrics.listRowHeight;
    const int n = RowCount();
    if (rowRing.ringSize != std::min(n, layoutMetrics.listPageRows) || rowRing.imgRowText.empty())
        InvalidateRowRing();
    const int q = rowRing.ringSize;

    // With 10 tracks, 8 ring rows and R = 40 the last window starts at 80; an offset of -100 then
    // keeps rows 2 to 9 and shifts them up by 20.
    int lastWindowTop = R * (n - q);
    if (-offset > lastWindowTop) {
        offset += lastWindowTop;
        if (rowRing.ringHead < 0 || rowRing.ringFirstRow < n - q)
            FillRowRing(lastWindowTop);
    } else if (offset <= 0) {
        FillRowRing(-offset);
        // What remains is a shift of less than one row: -100 with R = 40 leaves -20.
        offset %= R;
    } else if (rowRing.ringHead < 0) {
        FillRowRing(0); // pulled down before the first frame: the ring still needs its rows
    }

    if (n == 0)
        DrawEmptyListText(offset);

    int y = offset + 48 * s;
    for (int k = 0; k < q && rowRing.ringHead >= 0; ++k) {
        const Image& picture = rowRing.imgRowText[size_t((rowRing.ringHead + k) % q)];
        int top = y + (R - picture.height) / 2;
        if (top > 32 * s)
            DrawPixels(picture, 6 * s, top, BlitKeyed, 32);
        y += R;
    }

    // Painted after the rows, so that it covers names scrolling beneath it.
    DrawPixels(imgInfoBand, 0, 16 * s, layoutMetrics.screenWidth, 36 * s, 0, 0, BlitCopy, 32);
    const Image& title = imgListTitle;
    DrawPixels(title, (layoutMetrics.screenWidth - title.width) / 2,
        (layoutMetrics.folderRowHeight / 2 - title.height) / 2 + 24 * s, BlitKeyed, 32);
}

} // namespace kiv
