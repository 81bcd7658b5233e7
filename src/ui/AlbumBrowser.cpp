/*
 * Shows the albums as a row of covers and steps through them. EnterAlbumBrowser opens the ring at
 * the playing track, turns the cover and switches layout and view mode; a timer then drives
 * PreloadTick to load the neighbours. Browse animates one step in its own blocking frames, then
 * moves the ring and renders the new texts. DrawAlbumBrowser paints the resting state from the
 * same slots, with either the centre cover and its texts or the picture made by BuildBackPicture.
 * The turns and steps draw by themselves, so the UI tick is stopped around them.
 */
#include "ui/AlbumBrowser.h"
#include "ui/ShownPictures.h"

#include "base/Log.h"
#include "base/TimerIds.h"
#include "base/ViewMode.h"
#include "library/CompareNames.h"
#include "library/PlayPosition.h"
#include "library/ScanLibrary.h"
#include "media/AlbumRing.h"
#include "media/AlbumSlot.h"
#include "media/FolderPath.h"
#include "media/MediaFile.h"
#include "media/NowPlayingArt.h"
#include "media/SharedMediaFile.h"
#include "media/TrackDisplay.h"
#include "platform/clock/Clock.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Messages.h"
#include "player/PlaybackState.h"
#include "render/DrawImage.h"
#include "render/ImageOps.h"
#include "render/Layout.h"
#include "render/RenderText.h"
#include "render/Screen.h"
#include "render/Skin.h"
#include "settings/Settings.h"
#include "ui/FormatTime.h"
#include "ui/Kinetic.h"
#include "ui/NowPlayingControls.h"
#include "ui/ScreenDraw.h"
#include "ui/StatusBar.h"
#include "ui/TouchState.h"
#include "ui/TrackTexts.h"
#include "ui/Transitions.h"
#include "ui/UiState.h"

#include <algorithm>
#include <cstdlib>

namespace kiv {

AlbumBrowserState albumBrowser;
Image imgAlbumBack;
Image imgBrowserAlbumText, imgBrowserArtistText;
Image imgTurnedArt;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kTurnSleepMs = 10;
constexpr int32_t kMaxQuickSteps = 4;

// Scratch space for BuildBackPicture: each text or cover rendered into it replaces the last, so it
// must be drawn before the next is made.
Image imgScratch;
std::vector<int> lastTurnAngles;

// Turning towards a quarter on one side or the other, six frames each.
constexpr int kTurnTowards90[6] = { 15, 30, 45, 60, 75, 90 };
constexpr int kTurnTowards270[6] = { 345, 330, 315, 300, 285, 270 };

int32_t AlbumCount()
{
    return int32_t(libraryLists.albumList.size());
}

// Blocks for six frames with a 10 ms sleep after each, so at least 60 ms. The picture is centred
// by the layout in force, so callers change drawRotation only after the turn.
void TurnArtPicture(const Image& picture, const int (&angles)[6])
{
    const int s = layoutMetrics.scale;
    lastTurnAngles.assign(std::begin(angles), std::end(angles));
    for (int degrees : angles) {
        RotateImage(imgTurnedArt, picture, degrees, 0);
        BeginDraw(screen);
        ClearScreen(screen, 0);
        DrawPixels(imgTurnedArt, (layoutMetrics.screenWidth - imgTurnedArt.width) / 2,
            (s * layoutMetrics.layoutHeight - imgTurnedArt.height) / 2, BlitCopy, 32);
        DrawStatusBar();
        DrawNowPlayingControls(0);
        EndDraw(screen);
        Present(screen);
        GetClock().Sleep(kTurnSleepMs);
    }
}

// The centre cover flat with its reflection, low in the frame.
void PlaceCentre(ArtSlot& slot)
{
    PlaceCentreSlot(slot);
}

void RenderBrowserTexts()
{
    // Reads the centre slot, so it has to run after the ring has been opened or moved; earlier it
    // would render the album that is leaving.
    ArtSlot& centre = albumRing.Slot(CentreSlot);
    RenderBrowserLine(imgBrowserAlbumText, centre.album);
    RenderBrowserLine(imgBrowserArtistText, centre.artist);
    layoutMetrics.browserAlbumX = (layoutMetrics.screenWidth - imgBrowserAlbumText.width) / 2;
    layoutMetrics.browserArtistX = (layoutMetrics.screenWidth - imgBrowserArtistText.width) / 2;
}

void DrawSlot(SlotRole role)
{
    const ArtSlot& slot = albumRing.Slot(role);
    if (slot.shaped.width > 0)
        DrawPixels(slot.shaped, slot.x, slot.y, BlitCopy, 32);
}

void DrawTexts()
{
    const int s = layoutMetrics.scale;
    const int T = imgInfoBand.height;
    const int level = uiState.statusAlpha;
    const bool playing = centreAlbumIndex == playPosition.playingAlbumIndex;
    const Image* texts[3] = { &imgBrowserArtistText, playing ? &imgTitleTextFull : nullptr, &imgBrowserAlbumText };
    int sum = 0;
    for (const Image* text : texts)
        sum += text ? text->height : 0;
    // The texts are stacked and centred in the info band: in a band of 60, texts of 48 in total
    // start 6 + 2 * s below its top. Texts taller than the band start at 2 * s instead of above
    // it.
    int y = layoutMetrics.screenHeight - T + 2 * s + std::max(0, (T - sum) / 2);
    for (const Image* text : texts) {
        if (!text)
            continue;
        const int x = text == &imgTitleTextFull ? (layoutMetrics.screenWidth - text->width) / 2
            : text == &imgBrowserAlbumText      ? layoutMetrics.browserAlbumX
                                                : layoutMetrics.browserArtistX;
        DrawPixels(*text, x, y, BlitKeyed, level);
        y += text->height;
    }
}

void DrawBack()
{
    const int s = layoutMetrics.scale;
    const int R = layoutMetrics.listRowHeight;
    const AlbumBrowserState& b = albumBrowser;
    const int backX = (layoutMetrics.screenWidth - imgAlbumBack.width) / 2;
    const int backY = s * (b.backScroll + 16);
    DrawPixels(imgAlbumBack, backX, backY, BlitCopy, 32);
    const TouchState& t = touchState;
    // The blue fill covers the row, so the same strip of the back picture is drawn over it again,
    // keyed. sy is the row's offset within that picture; a row that starts outside it gets the
    // fill alone.
    if (t.backRowHeld) {
        const PixelRect& row = t.backRowRect;
        FillPixels(brushBlue, row.left, row.top, row.right, row.bottom, 32);
        const int sy = row.top - backY;
        if (sy >= 0 && sy < imgAlbumBack.height)
            DrawPixels(imgAlbumBack, row.left, row.top, 0, R, 0, sy, BlitKeyed, 32);
    }
    // currentRow counts from 0 and two header rows come first, so row 0 lies 2 * R down the
    // picture, the band BuildBackPicture gives to k = 1.
    if (centreAlbumIndex == playPosition.playingAlbumIndex && playPosition.currentRow >= 0) {
        const Image& mark = playback.paused ? imgPausedMark : imgPlayingMark;
        if (s == 2)
            DrawUnitsAtPixels(
                mark, backX + 46, (playPosition.currentRow + 2) * R + 2 * (b.backScroll + 20), BlitCopy, 32);
        else
            DrawUnitsAtPixels(mark, backX + 18, b.backScroll + (playPosition.currentRow + 2) * R + 16, BlitCopy, 32);
    }
}

// Draws one browse frame with the covers in the given order.
void DrawBrowseFrame(const SlotRole (&order)[5], bool paced)
{
    BeginDraw(screen);
    ClearScreen(screen, 0);
    for (SlotRole role : order)
        DrawSlot(role);
    DrawStatusBar();
    EndDraw(screen);
    if (paced)
        PacedPresent();
    else
        Present(screen);
}

// One browse step, either way: +1 moves the row left (the next album comes
// to the centre), -1 right (the previous one).
void Browse(bool quick, int direction)
{
    const bool next = direction > 0;
    if (next ? centreAlbumIndex >= AlbumCount() - 1 : centreAlbumIndex <= 0)
        return;
    if (!BrowserReady())
        return;
    // The refusals all come before this line, so a tick stopped here is restarted at the end of
    // the step.
    StopUiTick();
    albumBrowser.backSideShown = false;
    const int32_t Wp = layoutMetrics.screenWidth;
    const int32_t b = layoutMetrics.browserSideWidth;
    ArtSlot& centre = albumRing.Slot(CentreSlot);
    ArtSlot& incoming = albumRing.Slot(next ? RightSlot : LeftSlot);
    ArtSlot* others[3]
        = { &albumRing.Slot(next ? LeftSlot : RightSlot), &albumRing.Slot(FarLeftSlot), &albumRing.Slot(FarRightSlot) };
    ShapeSlot(centre, 0, SlotRight);
    const int32_t f = (Wp - centre.shaped.width) / 2;
    centre.x = f;
    const int32_t e = centre.shaped.width;
    // A quarter of the way to the side place, as four moves make up a step. With Wp 320, b 60 and
    // a cover 200 wide, f is 60. Going next, the target is (60 - 30) / 2 = 15, the step -11 and
    // the end 16, because the division drops a remainder. Going back, the step is 45 and the end
    // 240.
    const int32_t centreStep = next ? -((f - (b - f / 2) / 2) / 4) : (Wp + (b - e / 2) / 2 - b - f) / 4;
    const int32_t incomingStep = next ? -((incoming.x - f) / 4) : (f - incoming.x) / 4;
    const int32_t sideStep = next ? -(b / 8) : b / 8;
    int32_t centreX = centre.x, incomingX = incoming.x;
    // Positions are counted in centreX and incomingX. shapeStep writes them back after shaping, so
    // an x left by the shaping does not last.
    auto positionStep = [&] {
        centreX += centreStep;
        incomingX += incomingStep;
        centre.x = centreX;
        incoming.x = incomingX;
        for (ArtSlot* slot : others)
            slot->x += sideStep;
    };
    // The two shapes run against each other: the centre goes from step 0 to 4 while the incoming
    // cover goes from 4 to 0, where the centre began.
    auto shapeStep = [&](int k) {
        ShapeSlot(centre, k, next ? SlotLeft : SlotRight);
        ShapeSlot(incoming, 4 - k, next ? SlotRight : SlotLeft);
        centre.x = centreX;
        incoming.x = incomingX;
    };
    // Later slots are painted over earlier ones; the incoming cover comes last and so passes over
    // the centre.
    static constexpr SlotRole kNextOrder[5] = { FarLeftSlot, FarRightSlot, LeftSlot, CentreSlot, RightSlot };
    static constexpr SlotRole kPreviousOrder[5] = { FarLeftSlot, FarRightSlot, RightSlot, CentreSlot, LeftSlot };
    const SlotRole(&order)[5] = next ? kNextOrder : kPreviousOrder;
    // Three unpaced frames, two moves apart. The travel is the same four moves as in the slow way,
    // so both end at the same place.
    if (quick) {
        DrawBrowseFrame(order, false);
        positionStep();
        positionStep();
        shapeStep(2);
        DrawBrowseFrame(order, false);
        positionStep();
        positionStep();
        shapeStep(4);
        DrawBrowseFrame(order, false);
    } else {
        // Six paced frames: shaping happens at k = 0 to 4 and moving at k = 0 to 3, so the frame
        // at k = 5 shows the finished step.
        for (int k = 0; k < 6; ++k) {
            DrawBrowseFrame(order, true);
            if (k <= 4) {
                shapeStep(k);
                if (k < 4)
                    positionStep();
            }
        }
    }
    StartUiTick();
    // The incoming cover is shaped and placed as the centre before the ring moves; the texts
    // follow the move, as they are read from the new centre slot.
    ShapeCentreSlot(incoming);
    PlaceCentre(incoming);
    MoveAlbumRing(direction);
    RenderBrowserTexts();
    ZeroDragMotion();
}

} // namespace

void DrawSideCovers()
{
    DrawSlot(FarLeftSlot);
    DrawSlot(FarRightSlot);
    DrawSlot(LeftSlot);
    DrawSlot(RightSlot);
}

const std::vector<int>& LastTurnAngles()
{
    return lastTurnAngles;
}

// EnterAlbumBrowser sets the stage to 0, so browsing is refused until preloading has brought it to
// 2.
bool BrowserReady()
{
    return albumRing.preloadStage >= 2;
}

void EnterAlbumBrowser(int rotation)
{
    UiState& ui = uiState;
    StopUiTick();
    ui.statusBarShown = false;
    touchState.dragging = false;
    ui.controlsShown = false;
    albumBrowser.backSideShown = false;

    // Tried before anything is drawn, so a failure needs just the flags and the tick put back;
    // view mode and layout are still the old ones.
    if (!OpenAlbumRing(playPosition.currentTrack, libraryLists.albumList)) {
        // The playing track's album is not in the list: the browser stays shut.
        ui.statusBarShown = true;
        ui.controlsShown = true;
        StartUiTick();
        return;
    }
    // No album has index -1, so the next BuildBackPicture builds afresh.
    albumBrowser.backPictureAlbum = -1;
    playPosition.playingAlbumIndex = centreAlbumIndex;

    const Image& art = nowPlayingArt.artLoaded ? nowPlayingArt.imgArt : imgNoArt;
    // LeaveAlbumBrowser picks the opposite set: entered with rotation 4, the cover turns towards
    // 90 here and towards 270 on leaving.
    TurnArtPicture(art, rotation == 4 ? kTurnTowards90 : kTurnTowards270);

    ui.statusBarShown = true;
    StartUiTick();
    // The turn above is drawn in the old layout, while RenderBrowserTexts below centres by the new
    // screen width, so the switch belongs between them.
    layoutMetrics.drawRotation = rotation;
    ComputeLayout(ShownLayoutPictures());

    ArtSlot& centre = albumRing.Slot(CentreSlot);
    ShapeCentreSlot(centre);
    PlaceCentre(centre);

    SetTimer(MainWindowId, TimerAlbumPreload, kAlbumPreloadPeriod);
    albumRing.preloadStage = 0;
    RenderBrowserTexts();

    ZeroDragMotion();
    touchState.dragging = false;
    viewMode = AlbumBrowser;
    albumBrowser.enteredTick = GetTickCount();
    LogDebug("album browser %d", rotation);
}

void LeaveAlbumBrowser()
{
    UiState& ui = uiState;
    StopUiTick();
    ui.statusBarShown = false;
    // Turns the centre slot's cover and so needs the ring still open; CloseAlbumRing has to come
    // later.
    TurnArtPicture(
        albumRing.Slot(CentreSlot).cover, layoutMetrics.drawRotation == 1 ? kTurnTowards90 : kTurnTowards270);
    layoutMetrics.drawRotation = 0;
    ComputeLayout(ShownLayoutPictures());

    ZeroDragMotion();
    ui.statusBarShown = true;
    ui.controlsShown = true;
    viewMode = NowPlaying;
    touchState.dragging = false;
    touchState.backRowHeld = false;
    albumBrowser.backSideShown = false;
    KillTimer(MainWindowId, TimerAlbumPreload);

    CloseAlbumRing();
    // Browsed away without starting anything: the playing album is as it
    // was, and the screen says so by fading before it comes back.
    if (centreAlbumIndex != playPosition.playingAlbumIndex)
        FadeOut(screen, layoutMetrics.hiRes ? 3 : 1);
    StartUiTick();
}

void BrowseNext(bool quick)
{
    Browse(quick, +1);
}

void BrowsePrevious(bool quick)
{
    Browse(quick, -1);
}

// A timer tick does one call of the preload, and a false result ends the timer.
void PreloadTick()
{
    if (!PreloadAlbumRing())
        KillTimer(MainWindowId, TimerAlbumPreload);
}

int BringAlbumBrowserTo(const WideString& trackPath)
{
    // The album is found by its folder, ignoring case. The index returned is wherever the centre
    // ended, so a caller can tell from it whether the target was reached.
    const WideString folder = ParentFolder(trackPath);
    int32_t target = -1;
    for (size_t i = 0; i < libraryLists.albumList.size(); ++i) {
        if (EqualNamesIgnoringCase(libraryLists.albumList[i], folder)) {
            target = int32_t(i);
            break;
        }
    }
    if (target < 0)
        return centreAlbumIndex;
    // Far away (the play order wrapped round a large library): stepping
    // album by album would block for as long as it takes to load every
    // cover on the way, so the ring is filled afresh at the target.
    if (std::abs(target - centreAlbumIndex) > kMaxQuickSteps && BrowserReady()) {
        if (OpenAlbumRing(trackPath, libraryLists.albumList)) {
            // Preloads to the end at once instead of once per timer tick. From album 2 this path
            // serves target 7, while target 6, four away, is stepped to.
            while (PreloadAlbumRing()) { }
            ArtSlot& centre = albumRing.Slot(CentreSlot);
            ShapeCentreSlot(centre);
            PlaceCentre(centre);
            albumBrowser.backSideShown = false;
            RenderBrowserTexts();
            ZeroDragMotion();
        }
        return centreAlbumIndex;
    }
    while (centreAlbumIndex != target) {
        const int32_t before = centreAlbumIndex;
        if (centreAlbumIndex < target)
            BrowseNext(true);
        else
            BrowsePrevious(true);
        if (centreAlbumIndex == before)
            break; // the neighbours are still loading, or the ring refused
    }
    return centreAlbumIndex;
}

void DrawAlbumBrowser()
{
    DrawSideCovers();
    if (!albumBrowser.backSideShown) {
        DrawSlot(CentreSlot);
        DrawTexts();
    } else {
        DrawBack();
    }
}

void BuildBackPicture()
{
    AlbumBrowserState& b = albumBrowser;
    b.backScroll = 0;
    // The picture is kept while the centre album stays the same; showing it again just resets the
    // scroll.
    if (b.backPictureAlbum == centreAlbumIndex)
        return;
    b.backPictureAlbum = centreAlbumIndex;
    const ArtSlot& slot = albumRing.Slot(CentreSlot);
    const int s = layoutMetrics.scale;
    const int R = layoutMetrics.listRowHeight;

    b.backTracks.clear();
    ListTrackFiles(slot.folder, b.backTracks);
    std::sort(b.backTracks.begin(), b.backTracks.end(),
        [](const WideString& x, const WideString& y) { return CompareNames(x, y); });
    const int n = int(b.backTracks.size());
    ComputeListLimits(BackList, n);

    // Two header rows and one per track: R = 40 and 10 tracks give a height of 480. If scaling
    // fails the picture is reset, but the sorted track list stands.
    if (!ScaleImage(imgAlbumBack, imgListBackground, layoutMetrics.artSize, R * (n + 2), false)) {
        ResetImage(imgAlbumBack, false);
        return;
    }
    auto drawText = [](int x, int y, int maxHeight) {
        const int h = std::min(imgScratch.height, maxHeight);
        if (h > 0)
            DrawImageInto(imgAlbumBack, &screen, imgScratch, x, y, 0, h, 0, 0, BlitKeyed, 32);
    };
    int artistHeight = 0;
    if (RenderText(imgScratch, &screen, 14 * s, 500, kWhite, slot.artist, DtSingleLine, 1, 0, 0)) {
        artistHeight = imgScratch.height;
        drawText(3 * s, 6, imgScratch.height);
    }
    if (RenderText(imgScratch, &screen, 22 * s, 500, kWhite, slot.album, DtSingleLine, 1, 0, 0))
        drawText(3 * s, 6 + artistHeight + 2 * s, imgScratch.height);

    const int box = R * 3 / 2;
    if (slot.cover.width > 0 && ScaleImage(imgScratch, slot.cover, box, box, true))
        DrawImageInto(imgAlbumBack, &screen, imgScratch, layoutMetrics.artSize - imgScratch.width - 1, 1, 0, 0, 0, 0,
            BlitCopy, 32);

    // Added to the screen width, this leaves artSize - 68 * s: 35 units before the title and 33
    // for the time at the right. With an art size of 320 on a screen of 480 and s = 1 it is -228,
    // which leaves 252.
    const int titleBoxAdjust = -(layoutMetrics.screenWidth - layoutMetrics.artSize) - 68 * s;
    for (int k = 1; k <= n; ++k) {
        const int bandTop = (k + 1) * R;
        const int band = R / 2;
        auto centred = [&](int x, int maxHeight) {
            const int h = std::min(imgScratch.height, maxHeight);
            drawText(x, bandTop + (band - h) / 2, maxHeight);
        };
        if (RenderText(imgScratch, &screen, 14 * s, 500, kWhite, Wide(std::to_string(k)), DtSingleLine, 0, 0, 0))
            centred(3 * s, imgScratch.height);
        const WideString& path = b.backTracks[size_t(k - 1)];
        WideString title;
        int32_t durationMs = 0;
        // One shared reader serves the tracks in turn and is closed before the next is opened.
        // ListRowTitle leaves its result in rowTitleText, which is copied before the next row.
        // Without a reader the duration stays 0, so no time is drawn.
        if (MediaFile* reader = SharedMediaFile()) {
            reader->Open(path);
            ListRowTitle(reader, path);
            title = rowTitleText;
            durationMs = reader->GetDurationMs();
            reader->Close();
        } else {
            title = FileTitle(path);
        }
        if (!title.empty()
            && RenderText(imgScratch, &screen, 14 * s, 500, kWhite, title, DtWordBreak | DtEndEllipsis, 1,
                titleBoxAdjust, 0, 2)) // two lines fill the 30 units; a third would be cut through
            centred(35 * s, 30 * s);
        // Whole seconds: 999 ms gives 0 and draws nothing, 1500 ms gives 1.
        const int seconds = durationMs / 1000;
        if (seconds >= 1
            && RenderText(imgScratch, &screen, 14 * s, 500, kWhite, FormatTime(seconds), DtSingleLine, 0, 0, 0))
            centred(layoutMetrics.artSize - 33 * s + 2, imgScratch.height);
    }
}

} // namespace kiv
