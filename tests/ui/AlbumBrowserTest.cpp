/*
 * Drives the album browser and the screen transitions with simulated touches on an in-memory
 * display. The checks count presented frames, read the last turn or slide and look at which album
 * each slot of the ring holds. SetUpBrowser makes a library, plays a track and loads its art;
 * EnterReady then opens the browser and runs the two preload ticks it needs before it accepts side
 * taps. TransitionTest starts in the music list instead and covers the slides and flips between
 * the other views.
 */
#include "TouchFixture.h"

#include "base/ViewMode.h"
#include "library/LibraryLists.h"
#include "library/PlayOrder.h"
#include "library/PlayPosition.h"
#include "media/AlbumRing.h"
#include "media/FolderPath.h"
#include "player/PlaybackState.h"
#include "render/Layout.h"
#include "render/Screen.h"
#include "render/Skin.h"
#include "ui/AlbumBrowser.h"
#include "ui/TouchState.h"
#include "ui/Transitions.h"
#include "ui/UiState.h"

#include <gtest/gtest.h>

#include <vector>

namespace kiv::test {
namespace {

class AlbumBrowserTest : public TouchTest {
protected:
    // Albums count from 0 and have three tracks each. The browser opens on the playing album, so
    // playingAlbum is also the first centre album.
    void SetUpBrowser(int albums, int playingAlbum)
    {
        SetUpTouch(240, 320);
        MakeLibrary(albums, 3);
        PlayAlbumTrack(playingAlbum, 1);
        LoadDemoArt(true);
        Redraw(4);
    }
    // Takes 1 or 4, the two quarter turns. An ASSERT failing here leaves only this helper, so the
    // calling test still runs on.
    void EnterReady(int rotation)
    {
        EnterAlbumBrowser(rotation);
        ASSERT_EQ(viewMode, AlbumBrowser);
        PreloadTick();
        PreloadTick();
        ASSERT_TRUE(BrowserReady());
        Redraw(1);
    }
    // A tap in layout units of the turned frame, held `held` ms.
    void Tap(int x, int y, uint32_t held = 100)
    {
        Down(x, y);
        Up(x, y, held);
    }
    // The count only grows, so tests note it first and check the difference.
    int Presents() const { return display->presentCount; }
};

TEST_F(AlbumBrowserTest, EnteringAndLeavingTurnThroughTheirAngles)
{
    SetUpBrowser(4, 1);
    // A quarter turn takes six steps of 15 degrees, one frame each, and ends exactly on 90 or 270.
    // Rotation 4 mirrors rotation 1, and leaving turns the opposite way from entering.
    struct Case {
        int rotation;
        std::vector<int> in, out;
    };
    const Case cases[] = {
        { 1, { 345, 330, 315, 300, 285, 270 }, { 15, 30, 45, 60, 75, 90 } },
        { 4, { 15, 30, 45, 60, 75, 90 }, { 345, 330, 315, 300, 285, 270 } },
    };
    for (const Case& c : cases) {
        const int before = Presents();
        EnterAlbumBrowser(c.rotation);
        EXPECT_EQ(LastTurnAngles(), c.in);
        EXPECT_EQ(Presents() - before, 6);
        EXPECT_EQ(layoutMetrics.drawRotation, c.rotation);
        EXPECT_EQ(layoutMetrics.screenWidth, 320); // the frame is turned
        EXPECT_EQ(centreAlbumIndex, 1);
        EXPECT_FALSE(uiState.controlsShown);
        LeaveAlbumBrowser();
        EXPECT_EQ(LastTurnAngles(), c.out);
        EXPECT_EQ(viewMode, NowPlaying);
        EXPECT_EQ(layoutMetrics.drawRotation, 0);
        EXPECT_EQ(layoutMetrics.screenWidth, 240);
        EXPECT_TRUE(uiState.controlsShown);
    }
}

TEST_F(AlbumBrowserTest, WithOneAlbumNeitherDirectionBrowsesAndNoNeighbourShows)
{
    SetUpBrowser(1, 0);
    EnterReady(4);
    // A width of 0 means that the slot has no picture to draw.
    for (SlotRole role : { FarLeftSlot, LeftSlot, RightSlot, FarRightSlot })
        EXPECT_EQ(albumRing.Slot(role).shaped.width, 0) << role;
    EXPECT_GT(albumRing.Slot(CentreSlot).shaped.width, 0);
    const int before = Presents();
    // The argument chooses the quick step. Both kinds must be refused, without presenting a single
    // frame.
    BrowseNext(false);
    BrowsePrevious(false);
    BrowseNext(true);
    EXPECT_EQ(centreAlbumIndex, 0);
    EXPECT_EQ(Presents(), before);
}

TEST_F(AlbumBrowserTest, SideTapsBeforeTheSecondPreloadTickAreRefused)
{
    SetUpBrowser(4, 2);
    EnterAlbumBrowser(4);
    // Taken after entering, because the width and height are then those of the turned frame. Five
    // units from an edge is well inside a side zone.
    const int leftX = 5, rightX = layoutMetrics.layoutWidth - 5, y = layoutMetrics.layoutHeight / 2;
    Tap(leftX, y);
    Tap(rightX, y);
    EXPECT_EQ(centreAlbumIndex, 2);
    PreloadTick(); // 50 ms
    Tap(leftX, y);
    EXPECT_EQ(centreAlbumIndex, 2);
    PreloadTick(); // 100 ms
    const int before = Presents();
    const uint32_t paced = PacedFrameCount();
    // The same tap that was refused twice now browses from 2 to 1, in six frames that are all
    // paced.
    Tap(leftX, y);
    EXPECT_EQ(centreAlbumIndex, 1);
    EXPECT_EQ(Presents() - before, 6);
    EXPECT_EQ(PacedFrameCount() - paced, 6u);
    EXPECT_EQ(albumRing.Slot(CentreSlot).folder, libraryLists.albumList[1]);
    Tap(rightX, y);
    Tap(rightX, y);
    EXPECT_EQ(centreAlbumIndex, 3);
    EXPECT_EQ(albumRing.Slot(CentreSlot).folder, libraryLists.albumList[3]);
    EXPECT_EQ(albumRing.Slot(LeftSlot).folder, libraryLists.albumList[2]);
    // The albums run from 0 to 3, so with 3 in the centre there is nothing to show on the right.
    EXPECT_EQ(albumRing.Slot(FarRightSlot).shaped.width, 0); // past the end
}

TEST_F(AlbumBrowserTest, QuickStepsShowThreeUnpacedFramesAndFlicksUseThem)
{
    SetUpBrowser(4, 1);
    EnterReady(1);
    int before = Presents();
    const uint32_t paced = PacedFrameCount();
    BrowseNext(true);
    // Half the frames of a normal step, and none of them waits for the pacing.
    EXPECT_EQ(Presents() - before, 3);
    EXPECT_EQ(PacedFrameCount(), paced);
    EXPECT_EQ(centreAlbumIndex, 2);
    // A horizontal flick on the front: the finger moving left is the next album.
    Down(200, 120);
    // Moves in steps of 10 from 200 to 160, so the browser sees a steady horizontal movement and
    // not a jump.
    for (int x = 190; x >= 160; x -= 10)
        Move(x, 120, 10);
    Up(160, 120);
    EXPECT_EQ(centreAlbumIndex, 3);
}

TEST_F(AlbumBrowserTest, AFlipToTheBackShows18FramesOf14Paced)
{
    SetUpBrowser(3, 1);
    EnterReady(4);
    const int before = Presents();
    const uint32_t paced = PacedFrameCount();
    const uint64_t start = clock.NowMs();
    Tap(layoutMetrics.layoutWidth / 2, layoutMetrics.layoutHeight / 2);
    EXPECT_TRUE(albumBrowser.backSideShown);
    EXPECT_EQ(Presents() - before, 18);
    EXPECT_EQ(PacedFrameCount() - paced, 14u);
    // Fourteen paced frames have thirteen gaps between them, so that is the least time the flip
    // can take.
    EXPECT_GE(clock.NowMs() - start, 13u * kPacedFrameMs);
    EXPECT_EQ(albumBrowser.backTracks.size(), 3u);
    EXPECT_GT(imgAlbumBack.height, 0);
    Redraw(1);

    // A row of the back held long enough plays that track of the album.
    const int rowY = albumBrowser.backScroll + 10
        + (3 * layoutMetrics.listRowHeight + layoutMetrics.listRowHeight / 2) / layoutMetrics.scale;
    Tap(layoutMetrics.layoutWidth / 2, rowY, 60);
    EXPECT_EQ(playPosition.currentTrack, albumBrowser.backTracks[1]);

    // A tap outside the back's column flips back to the cover.
    Tap(3, layoutMetrics.layoutHeight / 2);
    EXPECT_FALSE(albumBrowser.backSideShown);
}

TEST_F(AlbumBrowserTest, LeavingAfterBrowsingAwayFadesOutOnce)
{
    SetUpBrowser(4, 1);
    // How many frames one fade-out presents.
    int before = Presents();
    // Measured instead of written as a number, so the test holds when the length of the fade
    // changes.
    FadeOut(screen, layoutMetrics.hiRes ? 3 : 1);
    const int fadeFrames = Presents() - before;
    // With no frames in a fade, the two counts below could not tell a fade from none.
    ASSERT_GT(fadeFrames, 0);

    EnterReady(4);
    before = Presents();
    LeaveAlbumBrowser();
    EXPECT_EQ(Presents() - before, 6); // the playing album: no fade

    EnterReady(4);
    BrowseNext(false);
    before = Presents();
    LeaveAlbumBrowser();
    // The six frames of the turn plus exactly one fade, because the centre album, 2, is not the
    // playing one.
    EXPECT_EQ(Presents() - before, 6 + fadeFrames);
    EXPECT_EQ(ParentFolder(playPosition.currentTrack), libraryLists.albumList[1]); // nothing was started
}

TEST_F(AlbumBrowserTest, AnAlbumChangeWhileBrowsingBringsTheBrowserAlong)
{
    SetUpBrowser(4, 2);
    EnterReady(4);
    PreviousAlbum();
    EXPECT_EQ(ParentFolder(playPosition.currentTrack), libraryLists.albumList[1]);
    // The centre and the playing album have to move together, here from 2 to 1 and then by two
    // steps to 3.
    EXPECT_EQ(centreAlbumIndex, 1);
    EXPECT_EQ(playPosition.playingAlbumIndex, 1);
    NextAlbum();
    NextAlbum();
    EXPECT_EQ(centreAlbumIndex, 3);
    EXPECT_EQ(albumRing.Slot(CentreSlot).folder, libraryLists.albumList[3]);
}

TEST_F(AlbumBrowserTest, AnAlbumFarAwayIsReachedWithoutSteppingThroughEveryAlbum)
{
    SetUpBrowser(6, 0);
    EnterReady(4);
    // From the first album the previous album wraps round to the last.
    const int before = Presents();
    PreviousAlbum();
    EXPECT_EQ(ParentFolder(playPosition.currentTrack), libraryLists.albumList[5]);
    EXPECT_EQ(centreAlbumIndex, 5);
    EXPECT_EQ(playPosition.playingAlbumIndex, 5);
    EXPECT_EQ(albumRing.Slot(CentreSlot).folder, libraryLists.albumList[5]);
    // The ring has to be filled anew around album 5; slots left from album 0 would show the wrong
    // neighbours.
    EXPECT_EQ(albumRing.Slot(LeftSlot).folder, libraryLists.albumList[4]);
    EXPECT_EQ(albumRing.Slot(FarLeftSlot).folder, libraryLists.albumList[3]);
    EXPECT_EQ(albumRing.Slot(RightSlot).shaped.width, 0);
    // Five quick steps of three frames would present 15.
    EXPECT_LT(Presents() - before, 3 * 5); // not five quick steps
    // One ordinary step shows that the ring can still be browsed after the jump.
    BrowsePrevious(true);
    EXPECT_EQ(centreAlbumIndex, 4);
}

TEST_F(AlbumBrowserTest, AVerticalSwipeAtTheTurnedSidesLeavesTheBrowser)
{
    SetUpBrowser(3, 1);
    EnterReady(4);
    // drawRotation 4: in the first third the finger moving down the turned
    // frame leaves, in the last third moving up; in the middle nothing.
    struct Case {
        int x;
        int dy;
        bool leaves;
    };
    // Built after entering, since the positions depend on the turned width of 320: 30 lies in the
    // first third and 290 in the last.
    const Case cases[] = {
        { layoutMetrics.layoutWidth / 2, 110, false },
        { 30, -110, false },
        { 30, 110, true },
        { layoutMetrics.layoutWidth - 30, -110, true },
    };
    for (const Case& c : cases) {
        // A case that left the browser has to open it again for the next one.
        if (viewMode != AlbumBrowser)
            EnterReady(4);
        // Starting 20 units from the edge keeps the whole swipe of 110 on the turned frame, which
        // is 240 high.
        const int y0 = c.dy > 0 ? 20 : layoutMetrics.layoutHeight - 20;
        Down(c.x, y0);
        for (int k = 1; k <= 11; ++k)
            Move(c.x, y0 + c.dy * k / 11, 10);
        Up(c.x, y0 + c.dy);
        EXPECT_EQ(viewMode, c.leaves ? NowPlaying : AlbumBrowser) << c.x << " " << c.dy;
    }
}

// Starts in the music list of a library with two albums of twelve tracks, enough rows to make a
// track list scroll. Nothing plays until a test starts it.
class TransitionTest : public TouchTest {
protected:
    void SetUp() override
    {
        SetUpTouch(240, 320);
        MakeLibrary(2, 12);
        viewMode = MusicList;
        Redraw(2);
    }
};

TEST_F(TransitionTest, ARowTapSlidesTheNowPlayingScreenInToRestAtZero)
{
    // The list begins 50 units down; with rows of 28 at scale 1 this is 50 + 42 = 92, the middle
    // of the second row.
    const int y = 50 + (layoutMetrics.listRowHeight + layoutMetrics.listRowHeight / 2) / layoutMetrics.scale;
    const int before = display->presentCount;
    Down(40, y);
    Up(40, y, 80);
    EXPECT_EQ(viewMode, NowPlaying);
    EXPECT_EQ(LastSlide().frames, 8);
    // The picture sliding in must come to rest at exactly 0. Going forward that is B, and on the
    // way back it is A.
    EXPECT_EQ(LastSlide().lastBX, 0);
    EXPECT_EQ(display->presentCount - before, 8);
    Redraw(1);
    // The top-left corner slides the list back in from the left.
    Down(10, 25);
    Up(10, 25);
    EXPECT_EQ(viewMode, MusicList);
    EXPECT_EQ(LastSlide().lastAX, 0);
}

TEST_F(TransitionTest, ASlideOnASlowMachineSkipsToItsEnd)
{
    // Every frame takes 150 ms to show.
    display->onFrame = [this](MemoryDisplay&) { clock.Advance(150); };
    playback.trackLoaded = true;
    const uint64_t start = clock.NowMs();
    const int x = layoutMetrics.middleButtonX + layoutMetrics.buttonWidth / 2,
              y = layoutMetrics.buttonRowY + layoutMetrics.buttonHeight / 2;
    Down(x, y);
    Up(x, y);
    EXPECT_EQ(viewMode, NowPlaying);
    // All eight frames at 150 ms would take 1200 ms, over the limit checked below, so the slide
    // has to skip some and still end at 0.
    EXPECT_LT(LastSlide().frames, 8);
    EXPECT_EQ(LastSlide().lastBX, 0);
    EXPECT_LT(clock.NowMs() - start, 1000u);
    display->onFrame = nullptr;
}

TEST_F(TransitionTest, TheNowPlayingCornerFlipsBetweenArtAndTrackList)
{
    PlayAlbumTrack(0, 2);
    LoadDemoArt(true);
    Redraw(2);
    const int before = display->presentCount;
    Down(layoutMetrics.layoutWidth - 10, 25);
    Up(layoutMetrics.layoutWidth - 10, 25);
    EXPECT_TRUE(uiState.trackListShown);
    // The same number of frames as the album cover's flip to its back.
    EXPECT_EQ(display->presentCount - before, 18);
    EXPECT_LT(touchState.lists[NowPlayingList].lowest, 0); // 12 rows scroll
    Down(layoutMetrics.layoutWidth - 10, 25);
    Up(layoutMetrics.layoutWidth - 10, 25);
    EXPECT_FALSE(uiState.trackListShown);
}

TEST_F(TransitionTest, TheListBarBackButtonSlidesTheFolderBrowserIn)
{
    const int x = layoutMetrics.outerLeftButtonX + layoutMetrics.buttonWidth / 2,
              y = layoutMetrics.buttonRowY + layoutMetrics.buttonHeight / 2;
    Down(x, y);
    Up(x, y);
    EXPECT_EQ(viewMode, FolderBrowser);
    EXPECT_EQ(LastSlide().lastAX, 0);
    EXPECT_GE(libraryLists.folderEntries.size(), 3u); // the root and its two albums
    // Up one level from the root's page.
    Down(x, y);
    Up(x, y);
    EXPECT_EQ(viewMode, FolderBrowser);
    EXPECT_EQ(libraryLists.browseFolder, ParentFolder(libraryLists.scanRoot));
}

} // namespace
} // namespace kiv::test
