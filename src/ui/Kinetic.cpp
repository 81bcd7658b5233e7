#include "ui/Kinetic.h"

#include "base/ViewMode.h"
#include "render/Layout.h"
#include "ui/AlbumBrowser.h"
#include "ui/UiState.h"

#include <algorithm>
#include <cmath>

namespace kiv {

namespace {

struct ListPhysics {
    double stepMultiplier;
    double decay;
};

// The list screens glide further than the track lists, which sit under the
// now-playing art's smaller area.
constexpr ListPhysics kListPhysics = { 120.0, 0.8 };
constexpr ListPhysics kTrackListPhysics = { 90.0, 0.75 };

void EndMotion(ScrollList list)
{
    TouchState& t = touchState;
    t.velY = 0;
    t.timeY = 0;
    t.lists[list].springing = false;
}

int32_t StepOf(double multiplier)
{
    const TouchState& t = touchState;
    if (t.timeY == 0)
        return 0; // two moves in the same millisecond: nothing to divide by
    return int32_t(std::trunc(t.velY * multiplier / t.timeY));
}

void GlideStep(ScrollList list, const ListPhysics& physics)
{
    int32_t step = StepOf(physics.stepMultiplier);
    if (step == 0) {
        EndMotion(list);
        return;
    }
    ScrollBy(list, step);
    touchState.velY *= physics.decay;
}

// The now-playing screen and the album browser: inertia only in list mode.
void TrackListStep(ScrollList list, bool listMode)
{
    TouchState& t = touchState;
    if (!listMode) {
        if (!t.dragging)
            ZeroDragMotion();
        return;
    }
    if (t.dragging)
        return;
    if (t.velY == 0) {
        ZeroDragMotion();
        return;
    }
    GlideStep(list, kTrackListPhysics);
}

} // namespace

int32_t& ListOffset(ScrollList list)
{
    switch (list) {
    case NowPlayingList:
        return uiState.trackListScroll;
    case BackList:
        return albumBrowser.backScroll;
    default:
        return uiState.listScroll;
    }
}

void ComputeListLimits(ScrollList list, int rows)
{
    const int s = std::max(layoutMetrics.scale, 1);
    int rowHeight = list == FolderPageList ? layoutMetrics.folderRowHeight : layoutMetrics.listRowHeight;
    rowHeight = std::max(rowHeight, 1);
    const int margin = list == NowPlayingList || list == BackList ? 5 : 0;
    ScrollLimits& limits = touchState.lists[list];
    int32_t lowest = (layoutMetrics.screenHeight / 2 - rows * rowHeight - margin) / s;
    if (rows < layoutMetrics.screenHeight / rowHeight - 3)
        lowest = 0;
    limits.lowest = lowest;
    limits.minOffset = lowest - layoutMetrics.layoutHeight / 4;
    limits.maxOffset = layoutMetrics.layoutHeight / 4;
}

void ScrollBy(ScrollList list, int32_t step)
{
    TouchState& t = touchState;
    ScrollLimits& limits = t.lists[list];
    if (limits.lowest == 0)
        return;
    int32_t& offset = ListOffset(list);
    offset = std::clamp(offset - step, limits.minOffset, limits.maxOffset);
    const bool penUp = !t.dragging;
    if (penUp && limits.springing) {
        // On its way back: caught exactly at the end it left.
        if (t.velY > 0 && offset < 0) {
            offset = 0;
            EndMotion(list);
        } else if (t.velY < 0 && offset > limits.lowest) {
            offset = limits.lowest;
            EndMotion(list);
        }
        return;
    }
    if (offset >= limits.lowest && offset <= 0) {
        limits.springing = false;
        return;
    }
    limits.springing = true;
    if (penUp)
        t.velY = -t.velY; // a fling past either end turns back
}

void KineticStep()
{
    switch (viewMode) {
    case FolderBrowser:
    case MusicList: {
        const TouchState& t = touchState;
        if (t.dragging || t.velY == 0)
            return;
        GlideStep(viewMode == MusicList ? TrackListScreen : FolderPageList, kListPhysics);
        break;
    }
    case NowPlaying:
        TrackListStep(NowPlayingList, uiState.trackListShown);
        break;
    case AlbumBrowser:
        TrackListStep(BackList, albumBrowser.backSideShown);
        break;
    default:
        break;
    }
}

void ApplyFlingTest()
{
    TouchState& t = touchState;
    if ((t.speedY < 60 && t.prevSpeedY < 60) || t.lastMoveInterval > 150) {
        t.velY = 0;
        t.timeY = 0;
    }
}

void SetUpSpringBack(ScrollList list, int32_t span)
{
    TouchState& t = touchState;
    ScrollLimits& limits = t.lists[list];
    const int32_t offset = ListOffset(list);
    if (offset >= 1) {
        t.velY = offset;
        t.timeY = span - offset;
    } else if (offset < limits.lowest) {
        t.velY = offset - limits.lowest;
        t.timeY = span + (offset - limits.lowest);
    } else {
        limits.springing = false;
    }
}

} // namespace kiv
