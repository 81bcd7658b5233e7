/*
 * Drives the track list, folder list and now-playing screens with pen events and checks the scroll
 * offsets, pressed marks, view changes and playback targets that follow. Each fixture scans a
 * small library, enters one view and redraws before the test body, since the tests press at
 * positions taken from the layout and from the drawn knobs. The simulated clock is stepped along
 * with the pen events, so hold times and fling speeds are exact numbers. Flings are carried on by
 * calling KineticStep by hand, one tick a call.
 */
#include "TouchFixture.h"

#include "base/ViewMode.h"
#include "library/FolderBrowser.h"
#include "library/LibraryLists.h"
#include "library/PlayPosition.h"
#include "media/FolderPath.h"
#include "platform/display/PenCoordinates.h"
#include "platform/window/Messages.h"
#include "player/PlaybackState.h"
#include "render/Layout.h"
#include "render/Skin.h"
#include "settings/Settings.h"
#include "ui/AlbumBrowser.h"
#include "ui/Kinetic.h"
#include "ui/RedrawScreen.h"
#include "ui/Touch.h"
#include "ui/TouchState.h"
#include "ui/Transitions.h"
#include "ui/UiState.h"

#include <gtest/gtest.h>

#include <vector>

namespace kiv::test {
namespace {

class TouchListTest : public TouchTest {
protected:
    void SetUp() override
    {
        SetUpTouch(240, 320);
        MakeLibrary(3, 12); // 36 rows: far more than the screen holds
        viewMode = MusicList;
        ComputeListLimits(TrackListScreen, int(libraryLists.shownTracks.size()));
        Redraw(1);
    }
    // The middle of row `row` of the track list screen, in layout units.
    int RowY(int row) const
    {
        // Rows start 50 units down; their height is in pixels, so the sum is divided by the scale
        // to get layout units.
        return 50 + (row * layoutMetrics.listRowHeight + layoutMetrics.listRowHeight / 2) / layoutMetrics.scale;
    }
};

TEST_F(TouchListTest, AMouseClickOpensARowHoweverShortAFingerStillWaits50Milliseconds)
{
    struct Case {
        WParam downFlags;
        bool opens;
    } cases[] = { { 0x0001 | PenFromMouse, true }, { 0x0001, false } }; // MK_LBUTTON
    for (const Case& c : cases) {
        viewMode = MusicList;
        uiState.listScroll = 0;
        const LParam row = MakePointLParam(30, RowY(1));
        // Sent as a raw message, because the Down helper passes no button flags and so cannot say
        // that a press came from a mouse.
        OnPenMessage(WM_LBUTTONDOWN, c.downFlags, row);
        clock.Advance(5); // a touchpad's tap-to-click
        OnPenMessage(WM_LBUTTONUP, 0, row);
        EXPECT_EQ(viewMode == NowPlaying, c.opens) << c.downFlags;
    }
}

TEST_F(TouchListTest, ARowOpensOnlyOnATapHeldLongerThan50Milliseconds)
{
    struct Case {
        uint32_t held;
        int moveBy;
        bool opens;
    };
    const Case cases[] = {
        { 50, 0, false }, // held for 50 ms: highlighted, not opened
        { 51, 0, true }, { 100, 9, true }, // 9 units away is still a tap
        { 100, 10, false }, // 10 units away is a drag
    };
    for (const Case& c : cases) {
        viewMode = MusicList;
        uiState.listScroll = 0;
        const int y = RowY(1);
        Down(30, y);
        EXPECT_TRUE(uiState.listRowHeld);
        if (c.moveBy) {
            // The hold is split in two around the move; taking the second part as the rest keeps
            // the sum equal to held for odd values too.
            Move(30, y + c.moveBy, c.held / 2);
            Up(30, y + c.moveBy, c.held - c.held / 2);
        } else {
            Up(30, y, c.held);
        }
        EXPECT_EQ(viewMode == NowPlaying, c.opens) << c.held << " ms, moved " << c.moveBy;
        if (c.opens) {
            EXPECT_EQ(playPosition.currentTrack, libraryLists.shownTracks[1]);
        }
        EXPECT_FALSE(uiState.listRowHeld);
        EXPECT_FALSE(touchState.dragging);
    }
}

TEST_F(TouchListTest, AFlingRunsPastTheEndTurnsBackAndIsCaughtExactlyThere)
{
    ScrollLimits& limits = touchState.lists[TrackListScreen];
    ASSERT_LT(limits.lowest, 0);
    // 300 pixels accumulated over 100 ms, released.
    touchState.velY = 300;
    touchState.timeY = 100;
    std::vector<int> offsets;
    // The speed reaching 0 marks the end of the motion; the cap of 200 ticks ends the loop if it
    // does not get there.
    for (int tick = 0; tick < 200 && touchState.velY != 0; ++tick) {
        KineticStep();
        offsets.push_back(uiState.listScroll);
        EXPECT_GE(uiState.listScroll, limits.lowest - layoutMetrics.layoutHeight / 4);
    }
    ASSERT_GE(offsets.size(), 3u);
    // A step is speed * 120 / time, here 300 * 120 / 100 = 360, and the next two are each four
    // fifths of the last: 288, then 230.4 cut to 230. A positive speed lowers the offset.
    EXPECT_EQ(offsets[0], -360);
    EXPECT_EQ(offsets[1] - offsets[0], -288);
    EXPECT_EQ(offsets[2] - offsets[1], -230);
    EXPECT_LT(*std::min_element(offsets.begin(), offsets.end()), limits.lowest); // ran past the end
    EXPECT_EQ(uiState.listScroll, limits.lowest);
    EXPECT_EQ(touchState.velY, 0);
    EXPECT_FALSE(limits.springing);
}

TEST_F(TouchListTest, APullDownPastTheTopSpringsBackFrom17PixelsAndSettlesAtZero)
{
    Down(30, 100);
    Move(30, 120);
    Move(30, 140);
    EXPECT_EQ(uiState.listScroll, 40);
    EXPECT_TRUE(touchState.lists[TrackListScreen].springing);
    Up(30, 140, 200);
    EXPECT_EQ(touchState.velY, 40);
    // The way back is set up as a fling: the speed is the overshoot of 40 and the time is 320 - 40
    // = 280, so the first step is 40 * 120 / 280 = 17.1, cut to 17.
    EXPECT_EQ(touchState.timeY, 320 - 40);
    KineticStep();
    EXPECT_EQ(uiState.listScroll, 40 - 17);
    for (int tick = 0; tick < 100 && touchState.velY != 0; ++tick)
        KineticStep();
    EXPECT_EQ(uiState.listScroll, 0);
    EXPECT_FALSE(touchState.lists[TrackListScreen].springing);
}

TEST_F(TouchListTest, ASlowReleaseCarriesNothingOnAndAQuickOneFlings)
{
    // 40 pixels per 20 ms, then a pause before the release.
    Down(30, 250);
    Move(30, 210);
    Move(30, 170);
    Up(30, 170, 20);
    // Only the moves count, 40 + 40 units in 20 + 20 ms; the release 20 ms later adds neither
    // distance nor time.
    EXPECT_EQ(touchState.velY, 80);
    EXPECT_EQ(touchState.timeY, 40);
    const int before = uiState.listScroll;
    KineticStep();
    EXPECT_EQ(uiState.listScroll, before - 80 * 120 / 40);

    touchState.velY = 0;
    Down(30, 250);
    Move(30, 210);
    Move(30, 170, 200); // more than 150 ms since the last move
    Up(30, 170);
    // The pause throws away both moves, the 40 units gathered before it and the 40 that came with
    // it.
    EXPECT_EQ(touchState.velY, 0);
    EXPECT_EQ(touchState.timeY, 0);
}

TEST_F(TouchListTest, AShortListCannotBeDraggedOrFlung)
{
    libraryLists.shownTracks.resize(3);
    // The limits are kept from the last call, so a changed row count needs a new one; three rows
    // fit the screen and leave nothing to scroll.
    ComputeListLimits(TrackListScreen, 3);
    EXPECT_EQ(touchState.lists[TrackListScreen].lowest, 0);
    Down(30, 200);
    Move(30, 150);
    Move(30, 100);
    EXPECT_EQ(uiState.listScroll, 0);
    Up(30, 100, 5);
    for (int i = 0; i < 10; ++i)
        KineticStep();
    EXPECT_EQ(uiState.listScroll, 0);
}

TEST_F(TouchListTest, AHeldRowFollowsTheFingerUntilItMovesTenUnits)
{
    const int y = RowY(2);
    Down(30, y);
    ASSERT_TRUE(uiState.listRowHeld);
    const PixelRect first = uiState.listRowRect;
    EXPECT_EQ(first.bottom - first.top, layoutMetrics.listRowHeight);
    Move(30, y + 5);
    EXPECT_TRUE(uiState.listRowHeld);
    // 12 units is past the limit of 10, so the press has become a drag and can no longer open the
    // row.
    Move(30, y + 12);
    EXPECT_FALSE(uiState.listRowHeld);
    Up(30, y + 12);
}

TEST_F(TouchListTest, TheListBarQuitButtonOpensTheDialogAndCancelClosesIt)
{
    const int y = layoutMetrics.buttonRowY + layoutMetrics.buttonHeight / 2;
    Down(layoutMetrics.outerRightButtonX + layoutMetrics.buttonWidth / 2, y);
    EXPECT_TRUE(uiState.barRightPressed);
    Up(layoutMetrics.outerRightButtonX + layoutMetrics.buttonWidth / 2, y);
    EXPECT_EQ(uiState.dialogKind, 3);
    EXPECT_FALSE(uiState.barRightPressed);
    Down(layoutMetrics.innerRightButtonX + 2, y);
    EXPECT_TRUE(uiState.cancelPressed);
    Up(layoutMetrics.innerRightButtonX + 2, y);
    EXPECT_EQ(uiState.dialogKind, 0);
    // A press released outside its button does nothing but clear it.
    Down(layoutMetrics.outerRightButtonX + 2, y);
    Up(layoutMetrics.outerRightButtonX + 2, y - 2 * layoutMetrics.buttonHeight);
    EXPECT_EQ(uiState.dialogKind, 0);
    EXPECT_FALSE(uiState.barRightPressed);
}

TEST_F(TouchListTest, TheMiddleBarButtonSlidesToNowPlayingOnlyWhileATrackIsLoaded)
{
    const int x = layoutMetrics.middleButtonX + layoutMetrics.buttonWidth / 2,
              y = layoutMetrics.buttonRowY + layoutMetrics.buttonHeight / 2;
    playback.trackLoaded = false;
    Down(x, y);
    // With no track loaded the press is not even marked, so the release has nothing to act on.
    EXPECT_FALSE(uiState.barMiddlePressed);
    Up(x, y);
    EXPECT_EQ(viewMode, MusicList);
    playback.trackLoaded = true;
    Down(x, y);
    Up(x, y);
    EXPECT_EQ(viewMode, NowPlaying);
}

TEST_F(TouchListTest, ADragBeyondTheEndsFollowsTheFingerUpToAQuarterOfTheScreen)
{
    Down(30, 60);
    for (int y = 80; y <= 260; y += 20)
        Move(30, y);
    // The finger has come 200 units down, from 60 to 260, but the offset stops at a quarter of the
    // height, 80 at 320.
    EXPECT_EQ(uiState.listScroll, layoutMetrics.layoutHeight / 4);
    Up(30, 260, 300);
    for (int tick = 0; tick < 100 && touchState.velY != 0; ++tick)
        KineticStep();
    EXPECT_EQ(uiState.listScroll, 0);
}

TEST_F(TouchListTest, AFolderRowTapChoosesTheFolderAndItsTrackListSlidesIn)
{
    viewMode = FolderBrowser;
    ListFolderEntries();
    ASSERT_EQ(libraryLists.folderEntries.size(), 4u); // the root and its three albums
    const int Rf = layoutMetrics.folderRowHeight;
    // Row 0 is the root itself, so row 2 is the second album; folder rows start 25 units down and
    // their height is in pixels.
    const int y = 25 + (2 * Rf + Rf / 2) / layoutMetrics.scale; // the second album
    Down(30, y);
    EXPECT_TRUE(uiState.folderRowHeld);
    Up(30, y, 80);
    EXPECT_EQ(viewMode, MusicList);
    EXPECT_EQ(Utf8(libraryLists.scanRoot), root + "/Music/Evening Radio");
    EXPECT_EQ(libraryLists.shownTracks.size(), 12u);
    EXPECT_EQ(LastSlide().lastBX, 0);
    EXPECT_FALSE(uiState.folderRowHeld);
}

class TouchNowPlayingTest : public TouchTest {
protected:
    void SetUp() override
    {
        SetUpTouch(240, 320);
        MakeLibrary(4, 3);
        PlayAlbumTrack(1, 0);
        LoadDemoArt(true);
        playback.durationSeconds = 200;
        Redraw(8);
    }
    // Both grips lie 2 units inside the knob's top left corner; the knob's place is kept in pixels
    // and turned into layout units.
    int KnobGripX() const { return uiState.volumeKnobPixelX / layoutMetrics.scale + 2; }
    int KnobGripY() const { return layoutMetrics.volumeKnobY / layoutMetrics.scale + 2; }
};

TEST_F(TouchNowPlayingTest, TheVolumeKnobFollowsTheFingerButNotAboveItsTop)
{
    Down(KnobGripX(), KnobGripY());
    ASSERT_TRUE(touchState.volumeDragging);
    Move(layoutMetrics.volumeBarX - 30, KnobGripY());
    EXPECT_EQ(settings.musicVolume, 0);
    Move(layoutMetrics.volumeBarX + imgVolumeBarOn.width + 30, KnobGripY());
    EXPECT_EQ(settings.musicVolume, 100);
    Move(layoutMetrics.volumeBarX + imgVolumeBarOn.width / 2,
        layoutMetrics.volumeKnobY / layoutMetrics.scale - 1); // above the knob: frozen
    EXPECT_EQ(settings.musicVolume, 100);
    Move(layoutMetrics.volumeBarX + imgVolumeBarOn.width / 2, KnobGripY());
    // The product comes before the division to keep the percentage in whole numbers: a bar 75 wide
    // gives 37 * 100 / 75 = 49.
    EXPECT_EQ(settings.musicVolume, imgVolumeBarOn.width / 2 * 100 / imgVolumeBarOn.width);
    Up(layoutMetrics.volumeBarX + imgVolumeBarOn.width / 2, KnobGripY());
    EXPECT_FALSE(touchState.volumeDragging);
}

TEST_F(TouchNowPlayingTest, TheSeekKnobKeepsItsTargetOutsideItsBandAndSeeksOnlyOnAReleaseInside)
{
    uiState.detailsShown = true;
    // The knob's place is set when the screen is drawn, so the details have to be drawn before it
    // can be pressed.
    Redraw(8);
    const int kh = imgPositionKnob.height;
    const int bandY = layoutMetrics.positionKnobY / layoutMetrics.scale + kh / (2 * layoutMetrics.scale);
    Down(uiState.positionKnobX + 1, bandY);
    ASSERT_TRUE(uiState.seekDragging);
    const int barWidth = imgPositionBarOn.width;
    Move(layoutMetrics.positionBarX + barWidth / 2, bandY);
    // The drag only moves the target, in seconds: with 200 seconds and a bar 151 wide, 75 * 200 /
    // 151 = 99.
    const int target = barWidth / 2 * playback.durationSeconds / barWidth;
    EXPECT_EQ(playback.resumePosition, target);
    Move(layoutMetrics.positionBarX + barWidth,
        (layoutMetrics.positionKnobY + 2 * kh) / layoutMetrics.scale + 5); // outside the band
    EXPECT_EQ(playback.resumePosition, target);
    Up(layoutMetrics.positionBarX + barWidth, (layoutMetrics.positionKnobY + 2 * kh) / layoutMetrics.scale + 5);
    EXPECT_FALSE(uiState.seekDragging);
    // No seek is pending, because the finger left the band before letting go.
    EXPECT_FALSE(playback.restorePositionPending);

    // A knob touched and let go seeks to where it stands; dragged back to
    // the start, it seeks to 0, not to the last drag's target.
    playback.positionSeconds = 83;
    // Drawing moves the knob to second 83, where the next press looks for it.
    Redraw(1);
    Down(uiState.positionKnobX + 1, bandY);
    Up(uiState.positionKnobX + 1, bandY);
    EXPECT_EQ(playback.resumePosition, 83);
    EXPECT_TRUE(playback.restorePositionPending);
    Redraw(1);
    Down(uiState.positionKnobX + 1, bandY);
    Move(layoutMetrics.positionBarX, bandY);
    Up(layoutMetrics.positionBarX, bandY);
    EXPECT_EQ(playback.resumePosition, 0);
    EXPECT_EQ(playback.positionSeconds, 0);
}

TEST_F(TouchNowPlayingTest, AHorizontalSwipeChangesAlbumAfterEvery100Pixels)
{
    const WideString start = ParentFolder(playPosition.currentTrack);
    ASSERT_EQ(start, libraryLists.albumList[1]);
    const int y = layoutMetrics.layoutHeight - 80;
    Down(200, y);
    for (int x = 190; x >= 100; x -= 10)
        Move(x, y, 10); // 100 units: not yet more than 100
    EXPECT_EQ(ParentFolder(playPosition.currentTrack), libraryLists.albumList[1]);
    // Now 101 units from the press, so the album changes while the finger is still down.
    Move(99, y, 10);
    EXPECT_EQ(ParentFolder(playPosition.currentTrack), libraryLists.albumList[2]);
    // From 99 to -11 is another 110 units, enough for one more change and not for two; the finger
    // may run off the screen's edge.
    for (int x = 89; x >= -11; x -= 10)
        Move(x, y, 10);
    EXPECT_EQ(ParentFolder(playPosition.currentTrack), libraryLists.albumList[3]);
    Up(-11, y);
    EXPECT_EQ(viewMode, NowPlaying);
}

TEST_F(TouchNowPlayingTest, AVerticalSwipeAtASideTurnsIntoTheBrowserAndInTheMiddleDoesNothing)
{
    struct Case {
        int x;
        int dy; // the finger's direction: positive is down
        uint8_t view;
        int rotation;
    };
    // Down on the left and up on the right turn the same way, as the two sides of a wheel do; the
    // middle column turns nothing.
    const Case cases[] = {
        { 20, 110, AlbumBrowser, 1 },
        { 20, -110, AlbumBrowser, 4 },
        { layoutMetrics.layoutWidth - 20, 110, AlbumBrowser, 4 },
        { layoutMetrics.layoutWidth - 20, -110, AlbumBrowser, 1 },
        { layoutMetrics.layoutWidth / 2, 110, NowPlaying, 0 },
    };
    for (const Case& c : cases) {
        const int y0 = c.dy > 0 ? 60 : layoutMetrics.layoutHeight - 60;
        Down(c.x, y0);
        for (int k = 1; k <= 11; ++k)
            Move(c.x, y0 + c.dy * k / 11, 10);
        EXPECT_EQ(viewMode, c.view) << c.x << " " << c.dy;
        EXPECT_EQ(layoutMetrics.drawRotation, c.rotation);
        Up(c.x, y0 + c.dy);
        // Leaving puts the view and the rotation back for the next case; the last one expects an
        // unturned now-playing screen.
        if (viewMode == AlbumBrowser)
            LeaveAlbumBrowser();
    }
}

} // namespace
} // namespace kiv::test
