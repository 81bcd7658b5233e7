/*
 * Draws the program's screens one at a time on a memory display and checks the back buffer pixels
 * and the shared UI state they leave behind. A test sets the globals a screen reads, such as
 * viewMode, uiState and the lists, calls the drawing function directly or through RedrawScreen,
 * and then compares frames or state. Comparisons between two drawings work on copies, because the
 * next drawing overwrites the buffer. The layout metrics are in layout units, so tests multiply
 * them by the scale to reach pixels. Each test runs at both sizes given at the end.
 */
#include "ScreensFixture.h"

#include "base/ViewMode.h"
#include "library/LibraryLists.h"
#include "library/PlayPosition.h"
#include "player/PlaybackState.h"
#include "render/Layout.h"
#include "render/Screen.h"
#include "render/Skin.h"
#include "settings/Settings.h"
#include "ui/ListBar.h"
#include "ui/ListScreen.h"
#include "ui/NowPlaying.h"
#include "ui/NowPlayingControls.h"
#include "ui/RedrawScreen.h"
#include "ui/RowRing.h"
#include "ui/TrackListPicture.h"
#include "ui/TrackRows.h"
#include "ui/UiState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <vector>

namespace kiv::test {
namespace {

class ScreensSizesTest : public ScreensTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override { SetUpScreens(GetParam().first, GetParam().second); }

    // A copy of the whole back buffer, rows packed at screen.width without gaps. It has to be a
    // copy, because the next drawing goes into the same buffer.
    std::vector<uint16_t> Frame() const
    {
        return std::vector<uint16_t>(screen.backBuffer, screen.backBuffer + screen.width * screen.height);
    }
    // Pixels of [x1, x2) x [y1, y2) that differ between two frames.
    int Differences(
        const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, int x1, int y1, int x2, int y2) const
    {
        // Both frames must be full screen frames, since the index is y * screen.width + x. The
        // right and bottom edges are excluded, so an empty range gives 0.
        int count = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x)
                count += a[size_t(y) * screen.width + x] != b[size_t(y) * screen.width + x];
        return count;
    }
};

TEST_P(ScreensSizesTest, DetailsAndControlsFade)
{
    LoadDemoTrack(5, 1);
    LoadDemoArt(true);
    viewMode = NowPlaying;
    uiState.detailsShown = true;
    std::vector<int> details, controls;
    // The levels are noted before each redraw, so the first entry is the start value and entry n
    // is the level after n redraws. Details climb by 5 and reach 30 after six redraws, controls
    // climb by 8 and reach 32 after four. The eighth entry shows that both then stay put.
    for (int frame = 0; frame < 8; ++frame) {
        details.push_back(uiState.detailsAlpha);
        controls.push_back(uiState.controlsAlpha);
        RedrawScreen();
    }
    EXPECT_EQ(details, (std::vector<int> { 0, 5, 10, 15, 20, 25, 30, 30 }));
    EXPECT_EQ(controls, (std::vector<int> { 0, 8, 16, 24, 32, 32, 32, 32 }));
    // Both fades start from the ends reached above, so this half depends on the first one having
    // run to its end.
    uiState.detailsShown = false;
    uiState.controlsShown = false;
    details.clear();
    controls.clear();
    for (int frame = 0; frame < 8; ++frame) {
        details.push_back(uiState.detailsAlpha);
        controls.push_back(uiState.controlsAlpha);
        RedrawScreen();
    }
    EXPECT_EQ(details, (std::vector<int> { 30, 25, 20, 15, 10, 5, 0, 0 }));
    EXPECT_EQ(controls, (std::vector<int> { 32, 24, 16, 8, 0, 0, 0, 0 }));
}

TEST_P(ScreensSizesTest, VolumeFillAndKnob)
{
    const int s = layoutMetrics.scale;
    const int barWidth = imgVolumeBarOn.width;
    ASSERT_GT(barWidth, 0);
    // 32 is the level at which the controls' fade ends, so the drawings are compared at full
    // strength.
    uiState.controlsAlpha = 32;
    auto draw = [&](int volume) {
        settings.musicVolume = volume;
        FillBackBuffer(0);
        DrawNowPlayingControls(0);
        return Frame();
    };
    // The expected left edge of the knob in pixels, for a fill given in layout units. At scale 2
    // the halving happens in layout units before doubling, so a knob 22 pixels wide gives 22 / 4 =
    // 5 units and starts 10 pixels left of the fill's end, not 11.
    auto knobAt = [&](int fill) {
        return s == 2 ? 2 * (layoutMetrics.volumeBarX + fill - imgVolumeKnob.width / 4)
                      : layoutMetrics.volumeBarX + fill - imgVolumeKnob.width / 2;
    };
    std::vector<uint16_t> empty = draw(0);
    EXPECT_EQ(uiState.volumeKnobPixelX, knobAt(0)) << "centred on the bar's left end";
    std::vector<uint16_t> full = draw(100);
    EXPECT_EQ(uiState.volumeKnobPixelX, knobAt(barWidth));
    // Right of the knob at 0 the bar is empty; at 100 it is filled all along.
    int y = s * layoutMetrics.volumeBarY + s * imgVolumeBarOn.height / 2;
    // The strip is one pixel row through the middle of the bar. It leaves out a knob's width at
    // both ends, since the knob itself sits there in one of the two frames. Every pixel left must
    // differ, so the expected count is the strip's length.
    int from = knobAt(0) + imgVolumeKnob.width;
    int to = s * (layoutMetrics.volumeBarX + barWidth) - imgVolumeKnob.width;
    ASSERT_LT(from, to);
    EXPECT_EQ(Differences(empty, full, from, y, to, y + 1), to - from);
    draw(50);
    // Half the bar is rounded down: a bar 101 units wide would put the knob at 50.
    EXPECT_EQ(uiState.volumeKnobPixelX, knobAt(barWidth / 2));
}

TEST_P(ScreensSizesTest, TrackListPictureHoldsEveryRowAndCutsLongTitles)
{
    namespace fs = std::filesystem;
    const int R = layoutMetrics.listRowHeight;
    fs::path folder
        = fs::temp_directory_path() / ("kiv-cut-" + std::to_string(::getpid()) + "-" + std::to_string(screen.width));
    fs::create_directories(folder);
    // Builds the picture for 20 tracks in which only the second title varies. The third title is
    // empty, so no text there can cover what might spill down from the second row. The pixels are
    // copied out because the next build replaces the shared picture.
    auto build = [&](const std::string& secondTitle) {
        playPosition.albumTracks.clear();
        for (int i = 0; i < 20; ++i) {
            std::string name = i == 1 ? secondTitle : i == 2 ? std::string() : "Track " + std::to_string(i + 1);
            // A file name of just the extension gives an empty title.
            playPosition.albumTracks.push_back(Wide((folder / (name + ".mp3")).string()));
        }
        BuildTrackListPicture();
        std::vector<uint16_t> pixels(
            imgTrackList.pixels, imgTrackList.pixels + imgTrackList.width * imgTrackList.height);
        return pixels;
    };
    std::vector<uint16_t> shortTitle = build("Short");
    EXPECT_TRUE(uiState.trackListImageValid);
    EXPECT_EQ(imgTrackList.width, screen.width);
    EXPECT_EQ(imgTrackList.height, 20 * R) << "as tall as all its rows, taller than the screen";
    EXPECT_GT(imgTrackList.height, screen.height);
    std::vector<uint16_t> longTitle
        = build("A title that runs on and on over many more lines than any row of the list has room for at all");

    // Counts differing pixels between the two pictures in the rows from y1 up to y2. Only the
    // middle columns count, leaving out 35 layout units on the left and 40 on the right.
    auto differences = [&](int y1, int y2) {
        int count = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = 35 * layoutMetrics.scale; x < imgTrackList.width - 40 * layoutMetrics.scale; ++x)
                count
                    += shortTitle[size_t(y) * imgTrackList.width + x] != longTitle[size_t(y) * imgTrackList.width + x];
        return count;
    };
    // Makes sure the two titles really look different in their own row; otherwise the check below
    // would pass without proving anything.
    EXPECT_GT(differences(R, 2 * R), 0);
    // The title starts (R/2 - 30s)/2 above its band and keeps 30s rows.
    int cut = R + 6 + (R / 2 - 30 * layoutMetrics.scale) / 2 + 30 * layoutMetrics.scale;
    // With R = 40 at scale 1, (20 - 30) / 2 is -5, so cut is 40 + 6 - 5 + 30 = 71, and picture
    // rows 71 to 119 must be the same for both titles.
    EXPECT_EQ(differences(cut, 3 * R), 0) << "nothing of the long title below its first 30 rows";
}

TEST_P(ScreensSizesTest, UnknownViewPresentsWithoutDrawing)
{
    viewMode = 7;
    FillBackBuffer(0x1234);
    // Taken as a starting count, so presents made during the set-up don't matter.
    int presented = display->presentCount;
    RedrawScreen();
    EXPECT_EQ(display->presentCount, presented + 1);
    EXPECT_EQ(CountOf(0, 0, screen.width, screen.height, 0x1234), screen.width * screen.height);
    // Reads the display rather than the back buffer, which shows that the untouched frame was
    // really handed over.
    EXPECT_EQ(display->PixelAt(screen.width / 2, screen.height / 2), 0x1234);
}

TEST_P(ScreensSizesTest, TrackRowsMoveTheRing)
{
    const int R = layoutMetrics.listRowHeight;
    libraryLists.shownTracks.clear();
    for (int i = 0; i < 30; ++i)
        libraryLists.shownTracks.push_back(u"/music/Album/" + Wide(std::to_string(i + 1)) + u" Song.mp3");
    // Must follow a change of the list. It also sets the ring's size, which is a page of rows for
    // 30 tracks and 5 for the list of five below.
    InvalidateRowRing();
    const int q = rowRing.ringSize;
    EXPECT_EQ(q, layoutMetrics.listPageRows);
    DrawTrackRows(0);
    EXPECT_EQ(rowRing.ringFirstRow, 0);
    // Negative offsets scroll down the list. One and a half rows up, row 0 is wholly out of view
    // and row 1 half out, so the ring starts at row 1.
    DrawTrackRows(-R - R / 2);
    EXPECT_EQ(rowRing.ringFirstRow, 1);
    // Pushed past the end: the last window stays and the rows move up together.
    DrawTrackRows(-R * (30 - q) - 40 * layoutMetrics.scale);
    // The last window that is still full starts at 30 - q, so with a ring of 8 rows it would be
    // row 22. Scrolling further must not move it, or the ring would ask for rows past the last
    // track.
    EXPECT_EQ(rowRing.ringFirstRow, 30 - q);
    DrawTrackRows(-R * (30 - q) - 80 * layoutMetrics.scale);
    EXPECT_EQ(rowRing.ringFirstRow, 30 - q);
    // Pulled down past the top keeps what it has.
    DrawTrackRows(40);
    EXPECT_EQ(rowRing.ringFirstRow, 30 - q);

    libraryLists.shownTracks.resize(5);
    InvalidateRowRing();
    EXPECT_EQ(rowRing.ringSize, 5);
    DrawTrackRows(0);
    // Slot 4 is the last of the five, so its text having a width shows that the short list was
    // rendered to its end.
    EXPECT_GT(rowRing.imgRowText[4].width, 0);
}

TEST_P(ScreensSizesTest, MiddleButtonOnlyWithATrack)
{
    uiState.listBarAlpha = 32;
    playback.trackLoaded = false;
    FillBackBuffer(0);
    DrawListBar(0);
    std::vector<uint16_t> without = Frame();
    playback.trackLoaded = true;
    FillBackBuffer(0);
    DrawListBar(0);
    std::vector<uint16_t> with = Frame();
    const int s = layoutMetrics.scale;
    int x1 = s * layoutMetrics.middleButtonX, x2 = s * (layoutMetrics.middleButtonX + layoutMetrics.buttonWidth);
    // The bottom edge is held to the screen's height, because Differences doesn't check its ranges
    // and would read past the frame.
    int y1 = s * layoutMetrics.buttonRowY,
        y2 = std::min(screen.height, s * (layoutMetrics.buttonRowY + layoutMetrics.buttonHeight));
    // More than a quarter of the button's rectangle has to change, so a few stray pixels don't
    // count as a button.
    EXPECT_GT(Differences(without, with, x1, y1, x2, y2), (x2 - x1) * (y2 - y1) / 4);
    // Equal counts for the whole screen and for the rectangle mean that nothing outside the middle
    // button changed.
    EXPECT_EQ(Differences(without, with, 0, 0, screen.width, screen.height), Differences(without, with, x1, y1, x2, y2))
        << "the left and right buttons are drawn either way";
    EXPECT_GT(Differences(std::vector<uint16_t>(without.size(), 0), without, s * layoutMetrics.outerRightButtonX, y1,
                  s * (layoutMetrics.outerRightButtonX + layoutMetrics.buttonWidth), y2),
        0);
}

TEST_P(ScreensSizesTest, BannerDriftsAway)
{
    viewMode = MusicList;
    // The banner rests for the first 60 draws. The 61st is kept as the frame with the banner at
    // the left edge.
    for (int frame = 0; frame < 60; ++frame)
        DrawListScreen();
    EXPECT_EQ(uiState.tickerX, 0.0);
    FillBackBuffer(0);
    DrawListScreen();
    std::vector<uint16_t> atEdge = Frame();
    for (int frame = 61; frame < 300; ++frame)
        DrawListScreen();
    // This is after 300 draws, 60 at rest and 240 since. On a layout 240 units wide it comes to
    // -120, on average half a unit a draw.
    EXPECT_EQ(uiState.tickerX, -layoutMetrics.layoutWidth / 2.0);
    // Compared in pixels: a banner narrower than the distance it has moved lies wholly left of the
    // screen.
    ASSERT_LT(imgBannerText.width, layoutMetrics.layoutWidth / 2 * layoutMetrics.scale) << "the banner is gone by then";
    FillBackBuffer(0);
    DrawListScreen();
    std::vector<uint16_t> gone = Frame();
    int y = layoutMetrics.scale * layoutMetrics.bannerY;
    EXPECT_GT(Differences(atEdge, gone, 0, y, imgBannerText.width, y + imgBannerText.height), 0);
}

// The lambda turns the size into the test's suffix, such as 240x320.
INSTANTIATE_TEST_SUITE_P(Sizes, ScreensSizesTest, ::testing::Values(std::pair { 240, 320 }, std::pair { 480, 640 }),
    [](const auto& info) { return std::to_string(info.param.first) + "x" + std::to_string(info.param.second); });

} // namespace
} // namespace kiv::test
