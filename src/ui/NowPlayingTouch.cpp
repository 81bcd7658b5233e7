#include "ui/NowPlayingTouch.h"

#include "base/ViewMode.h"
#include "library/LibraryLists.h"
#include "library/PlayFrom.h"
#include "library/PlayOrder.h"
#include "library/PlayPosition.h"
#include "media/NowPlayingArt.h"
#include "player/PlaybackState.h"
#include "player/PlayerHost.h"
#include "render/Layout.h"
#include "render/Skin.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "ui/AlbumBrowser.h"
#include "ui/Kinetic.h"
#include "ui/PenGestures.h"
#include "ui/TimeTexts.h"
#include "ui/TouchState.h"
#include "ui/TrackListPicture.h"
#include "ui/Transitions.h"
#include "ui/UiState.h"

#include <algorithm>

namespace kiv {

namespace {

// The title band's height in pixels; the repeat and shuffle cells and the
// track list sit below it.
int32_t InfoBandHeight()
{
    return imgInfoBand.height;
}

bool InBackButton(int32_t x, int32_t y)
{
    return PointIn(x, y, 0, 0, 40, 50);
}

bool InFlipButton(int32_t x, int32_t y)
{
    return PointIn(x, y, layoutMetrics.layoutWidth - 40, 0, layoutMetrics.layoutWidth, 50);
}

// The repeat and shuffle cells, at either end of the band below the title
// band while the details are shown.
bool InRepeatCell(int32_t x, int32_t y)
{
    const int32_t band = InfoBandHeight() / PixelsPerUnit(), cell = layoutMetrics.repeatCellWidth / PixelsPerUnit();
    return PointIn(x, y, 0, band + 16, cell, 2 * band + 16);
}

bool InShuffleCell(int32_t x, int32_t y)
{
    const int32_t band = InfoBandHeight() / PixelsPerUnit(), cell = layoutMetrics.repeatCellWidth / PixelsPerUnit();
    return PointIn(x, y, layoutMetrics.layoutWidth - cell, band + 16, layoutMetrics.layoutWidth, 2 * band + 16);
}

// One of the play buttons: its picture drawn at pixelX on the controls row.
bool InControlButton(int32_t x, int32_t y, const Image& picture, int32_t pixelX)
{
    const int unit = PixelsPerUnit();
    return PointIn(x, y, pixelX / unit, layoutMetrics.controlsY / unit, (pixelX + picture.width) / unit,
        (layoutMetrics.controlsY + picture.height) / unit);
}

// The position knob's hit band: a knob's height above and two below its
// row, in pixels, which a sloppy finger still hits.
bool InPositionKnobBand(int32_t pixelY)
{
    const int32_t knobHeight = imgPositionKnob.height;
    return pixelY > layoutMetrics.positionKnobY - knobHeight && pixelY < layoutMetrics.positionKnobY + 2 * knobHeight;
}

// The album's track list, on the back of the art: the row under a point,
// and a row's rectangle in pixels as the drawing places it.
int32_t TrackListRowIndexAt(int32_t y)
{
    return FloorDivide(
        PixelsPerUnit() * (y - uiState.trackListScroll - 32) - InfoBandHeight(), layoutMetrics.listRowHeight);
}

PixelRect TrackListRowRect(int32_t i)
{
    const int32_t top
        = InfoBandHeight() + PixelsPerUnit() * (uiState.trackListScroll + 32) + layoutMetrics.listRowHeight * i;
    return { 0, top, layoutMetrics.screenWidth, top + layoutMetrics.listRowHeight };
}

bool BelowTrackListTop(int32_t y)
{
    return y >= InfoBandHeight() / PixelsPerUnit() + uiState.trackListScroll + 32;
}

// Pen down.

bool GrabPositionKnob(int32_t x, int32_t y)
{
    UiState& ui = uiState;
    const int unit = PixelsPerUnit();
    const int32_t knobX = ui.positionKnobX;
    const int32_t knobWidth = imgPositionKnob.width, knobHeight = imgPositionKnob.height;
    if (!PointIn(x, y, knobX - knobWidth / unit, (layoutMetrics.positionKnobY - knobHeight) / unit,
            knobX + 2 * knobWidth / unit, (layoutMetrics.positionKnobY + 2 * knobHeight) / unit))
        return false;
    ui.seekDragging = true;
    ui.seekKnobX = knobX;
    // The drag starts from where the knob stands: a knob touched and let go,
    // or dragged back to the start, must not seek to a target left over from
    // an earlier drag.
    const int32_t barWidth = imgPositionBarOn.width;
    int32_t fill = 0;
    if (playback.durationSeconds > 0 && playback.positionSeconds > 0)
        fill = int32_t(int64_t(barWidth) * playback.positionSeconds / playback.durationSeconds);
    touchState.seekLastFill = std::min(fill, barWidth);
    playback.resumePosition = playback.positionSeconds;
    return true;
}

void PressTitleButtons(int32_t x, int32_t y)
{
    if (InBackButton(x, y))
        touchState.backPressed = true;
    else if (InFlipButton(x, y))
        touchState.flipPressed = true;
}

void GrabVolumeKnob(int32_t x)
{
    const int unit = PixelsPerUnit();
    const int32_t knobX = uiState.volumeKnobPixelX, knobWidth = imgVolumeKnob.width;
    if (x >= (knobX - knobWidth) / unit && x < (knobX + 2 * knobWidth) / unit)
        touchState.volumeDragging = true;
}

void PressPlayButtons(int32_t x, int32_t y)
{
    UiState& ui = uiState;
    if (InControlButton(x, y, imgPlay, layoutMetrics.playButtonX))
        ui.playPressed = true;
    else if (InControlButton(x, y, imgForward, layoutMetrics.forwardButtonX))
        ui.nextPressed = true;
    else if (InControlButton(x, y, imgBackward, layoutMetrics.backwardButtonX))
        ui.prevPressed = true;
}

bool PressRepeatOrShuffle(int32_t x, int32_t y)
{
    if (!uiState.detailsShown || uiState.trackListShown)
        return false;
    if (InRepeatCell(x, y)) {
        touchState.repeatPressed = true;
        return true;
    }
    if (InShuffleCell(x, y)) {
        touchState.shufflePressed = true;
        return true;
    }
    return false;
}

// Between the title band and the controls: a drag of the art or the track
// list, holding the track row under the pen.
void StartArtOrTrackListDrag(int32_t x, int32_t y)
{
    UiState& ui = uiState;
    if (!PointIn(x, y, 0, 50, layoutMetrics.layoutWidth, layoutMetrics.layoutHeight - 50))
        return;
    StartDrag(x, y, DragAxes::Both);
    if (ui.trackListShown && BelowTrackListTop(y)) {
        const int32_t i = TrackListRowIndexAt(y);
        if (i >= 0 && i < int32_t(playPosition.albumTracks.size())) {
            ui.trackRowHeld = true;
            ui.trackRowRect = TrackListRowRect(i);
        }
    }
}

// Pen moves.

void FlickArt(int32_t x, int32_t y)
{
    TouchState& t = touchState;
    if (!(y > 50 && y < layoutMetrics.layoutHeight - 50))
        return;
    const int32_t belowDetails = 2 * InfoBandHeight() / PixelsPerUnit() + 16;
    bool called = false;
    if (t.velX < -kFlickDistance && y > belowDetails) {
        PreviousAlbum();
        called = true;
    } else if (t.velX > kFlickDistance && y > belowDetails) {
        NextAlbum();
        called = true;
    }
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

void MoveHeldTrackRow(int32_t x, int32_t y)
{
    UiState& ui = uiState;
    if (!ui.trackRowHeld)
        return;
    if (IsTap(x, y)) // still within 10 units of the down point
        ui.trackRowRect = TrackListRowRect(TrackListRowIndexAt(y));
    else
        ui.trackRowHeld = false;
}

// Pen up.

void ReleasePositionKnob(int32_t y)
{
    uiState.seekDragging = false;
    if (InPositionKnobBand(PixelsPerUnit() * y)) {
        playback.restorePositionPending = true;
        playback.positionSeconds = playback.resumePosition;
        RestorePosition();
    }
}

void ReleaseVolumeKnob()
{
    touchState.volumeDragging = false;
    SaveNumber(u"MusicVolume", settings.musicVolume);
}

void TapPlayButtons(int32_t x, int32_t y)
{
    UiState& ui = uiState;
    if (ui.playPressed) {
        ui.playPressed = false;
        if (InControlButton(x, y, imgPlay, layoutMetrics.playButtonX))
            TogglePause();
    } else if (ui.nextPressed) {
        ui.nextPressed = false;
        if (InControlButton(x, y, imgForward, layoutMetrics.forwardButtonX)) {
            if (settings.playShuffle)
                ShuffleTrack();
            else
                NextTrack();
        }
    } else if (ui.prevPressed) {
        ui.prevPressed = false;
        if (InControlButton(x, y, imgBackward, layoutMetrics.backwardButtonX))
            PreviousTrack();
    }
}

// True when the tap switched repeat or shuffle. A press released outside
// its cell is dropped, and the tap goes on to the art.
bool TapRepeatOrShuffle(int32_t x, int32_t y)
{
    TouchState& t = touchState;
    if (!uiState.detailsShown || uiState.trackListShown)
        return false;
    if (t.repeatPressed) {
        t.repeatPressed = false;
        if (InRepeatCell(x, y)) {
            settings.repeatAlbum = settings.repeatAlbum ? 0 : 1;
            SaveNumber(u"RepeatAlbum", settings.repeatAlbum);
            return true;
        }
    }
    if (t.shufflePressed) {
        t.shufflePressed = false;
        if (InShuffleCell(x, y)) {
            settings.playShuffle = settings.playShuffle ? 0 : 1;
            SaveNumber(u"PlayShuffle", settings.playShuffle);
            return true;
        }
    }
    return false;
}

// A tap on the track list plays the held row; a tap on the art shows or
// hides the details.
void TapArtOrTrackRow(int32_t x, int32_t y)
{
    UiState& ui = uiState;
    if (!touchState.dragging || !IsTap(x, y))
        return;
    if (ui.trackRowHeld && HeldLongEnoughForRow()) {
        if (BelowTrackListTop(y)) {
            const int32_t i = TrackListRowIndexAt(y);
            if (i >= 0 && i < int32_t(playPosition.albumTracks.size())) {
                ui.trackRowRect = TrackListRowRect(i);
                PlayFromAlbumTracks(i);
            }
        }
    } else if (!ui.trackListShown && HeldLongEnoughForRow()) {
        ui.detailsShown = !ui.detailsShown;
        if (ui.detailsShown) {
            if (!playback.paused)
                playback.positionSeconds = GetPositionSeconds();
            UpdateTimeTexts(playback.positionSeconds);
        }
    }
}

// The back button: the track list slides back in over now playing.
void BackToTrackList()
{
    ClearListMotion(TrackListScreen);
    viewMode = MusicList;
    CaptureListScreen();
    SlideScreens({ &imgListSnapshot, 0 }, {}, 2, false, 15, false, FollowA, FollowB);
    ComputeListLimits(TrackListScreen, int(libraryLists.shownTracks.size()));
}

// The flip button: the art turns over to the album's track list, or back.
void FlipNowPlaying()
{
    UiState& ui = uiState;
    if (!ui.trackListImageValid)
        BuildTrackListPicture();
    ComputeListLimits(NowPlayingList, int(playPosition.albumTracks.size()));
    const bool loaded = nowPlayingArt.artLoaded;
    const Image& art = loaded ? nowPlayingArt.imgArt : imgNoArt;
    const int32_t artTop = loaded ? nowPlayingArt.artY : layoutMetrics.artY;
    const int32_t listTop = InfoBandHeight() + PixelsPerUnit() * (ui.trackListScroll + 32);
    if (ui.trackListShown)
        FlipPictures(imgTrackList, listTop, art, artTop, false, true, 2, false);
    else
        FlipPictures(art, artTop, imgTrackList, listTop, true, false, 1, false);
}

void TapTitleButtons(int32_t x, int32_t y)
{
    TouchState& t = touchState;
    if (t.backPressed) {
        t.backPressed = false;
        if (InBackButton(x, y))
            BackToTrackList();
        return;
    }
    if (t.flipPressed) {
        t.flipPressed = false;
        if (InFlipButton(x, y))
            FlipNowPlaying();
    }
}

} // namespace

void PenDownNowPlaying(int32_t x, int32_t y)
{
    if (uiState.detailsShown && GrabPositionKnob(x, y))
        return;
    if (y <= 49) {
        PressTitleButtons(x, y);
        return;
    }
    if (y > layoutMetrics.volumeKnobY / PixelsPerUnit()) {
        GrabVolumeKnob(x);
        return;
    }
    if (y > layoutMetrics.layoutHeight - 50) {
        PressPlayButtons(x, y);
        return;
    }
    if (PressRepeatOrShuffle(x, y))
        return;
    StartArtOrTrackListDrag(x, y);
}

void DragVolumeKnob(int32_t x, int32_t y)
{
    if (y < layoutMetrics.volumeKnobY / PixelsPerUnit())
        return; // above the knob the volume stays where it is
    const int32_t width = std::max(imgVolumeBarOn.width, 1);
    const int32_t v = std::clamp(x - layoutMetrics.volumeBarX, 0, imgVolumeBarOn.width);
    settings.musicVolume = v * 100 / width;
    SetVolume(uint8_t(settings.musicVolume));
}

void DragPositionKnob(int32_t x, int32_t y)
{
    const int unit = PixelsPerUnit();
    const int32_t knobHeight = imgPositionKnob.height;
    if (!(y > (layoutMetrics.positionKnobY - knobHeight) / unit
            && y < (layoutMetrics.positionKnobY + 2 * knobHeight) / unit))
        return;
    const int32_t barWidth = std::max(imgPositionBarOn.width, 1);
    const int32_t fill = std::clamp(x - layoutMetrics.positionBarX, 0, imgPositionBarOn.width);
    if (fill != touchState.seekLastFill) {
        playback.resumePosition = int32_t(int64_t(fill) * playback.durationSeconds / barWidth);
        UpdateTimeTexts(playback.resumePosition);
        touchState.seekLastFill = fill;
    }
    uiState.seekKnobX = layoutMetrics.positionBarX + fill - (imgPositionKnob.width / 2) / unit;
}

void MovePenNowPlaying(int32_t x, int32_t y)
{
    if (uiState.trackListShown)
        MoveHeldTrackRow(x, y);
    else
        FlickArt(x, y);
}

void TapNowPlaying(int32_t x, int32_t y)
{
    if (uiState.seekDragging) {
        ReleasePositionKnob(y);
        return;
    }
    if (y <= 49) {
        TapTitleButtons(x, y);
        return;
    }
    if (touchState.volumeDragging) {
        ReleaseVolumeKnob();
        return;
    }
    if (y > layoutMetrics.layoutHeight - 50) {
        TapPlayButtons(x, y);
        return;
    }
    if (TapRepeatOrShuffle(x, y))
        return;
    TapArtOrTrackRow(x, y);
    uiState.trackRowHeld = false;
    touchState.dragging = false;
}

} // namespace kiv
