#include "TouchFixture.h"

#include "base/ViewMode.h"
#include "device/Status.h"
#include "device/StatusValues.h"
#include "library/FolderBrowser.h"
#include "library/LibraryListener.h"
#include "library/LibraryLists.h"
#include "library/ScanLibrary.h"
#include "platform/display/PngWriter.h"
#include "player/PlayerListener.h"
#include "render/Layout.h"
#include "render/RenderText.h"
#include "render/Screen.h"
#include "render/Skin.h"
#include "settings/LanguageStrings.h"
#include "ui/EmptyList.h"
#include "ui/FolderPage.h"
#include "ui/ListTitle.h"
#include "ui/TrackListPicture.h"
#include "ui/TrackRows.h"
#include "ui/TrackTexts.h"
#include "ui/Transitions.h"
#include "ui/UiState.h"
#include "ui/WaitIndicator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace kiv::test {
namespace {

// The screens in the states where they once went wrong, at both sizes,
// written to $KIV_BUILD_DIR/screenshots/ as faults-NAME-WxH.png for people
// to look at; each also checks the property that went wrong.
class ScreenFaultsTest : public TouchTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override { SetUpTouch(GetParam().first, GetParam().second); }

    void ShowTracks(std::initializer_list<const char*> names)
    {
        libraryLists.shownTracks.clear();
        for (const char* name : names)
            libraryLists.shownTracks.push_back(u"/home/user/Music/The Quiet Harbour/" + Wide(name));
        libraryLists.trackListTitle
            = u"/home/user/Music/The Quiet Harbour (" + Wide(std::to_string(names.size())) + u")";
        RenderListTitle();
        InvalidateRowRing();
        viewMode = MusicList;
    }

    // The track texts as the player host renders them at a track start.
    void StartTrackTexts(const WideString& artist, const WideString& title, const WideString& album)
    {
        const TextPictureStyle wrapped { DtCenter | DtWordBreak, true, -70 };
        playerListeners.Notify(&PlayerListener::OnTrackText, TrackTextPicture::Album, album, wrapped);
        playerListeners.Notify(&PlayerListener::OnTrackText, TrackTextPicture::Artist, artist, wrapped);
        playerListeners.Notify(&PlayerListener::OnTrackText, TrackTextPicture::Title, title, wrapped);
        playerListeners.Notify(&PlayerListener::OnTrackText, TrackTextPicture::TitleFull, title, TextPictureStyle {});
    }

    // Rows of [y1, y2) that hold any pixel other than colour.
    int RowsNotAll(int y1, int y2, int x1, int x2, uint16_t colour) const
    {
        int rows = 0;
        for (int y = y1; y < y2; ++y)
            rows += CountOf(x1, y, x2, y + 1, colour) != x2 - x1;
        return rows;
    }

    void Shoot(const std::string& name) { SaveShot("faults-" + name); }

    // What the scan and the folder listing tell their listeners.
    static void Busy(bool busy) { libraryListeners.Notify(&LibraryListener::OnLibraryBusy, busy); }
};

constexpr const char* kTwelveTracks[] = { "01 Harbour Lights.mp3", "02 Paper Satellites.mp3",
    "03 The Long Way Round.mp3", "04 Glasshouse.mp3", "05 Northbound.mp3", "06 Copper Sky.mp3", "07 Slow Tide.mp3",
    "08 Lanterns.mp3", "09 Evening Radio.mp3", "10 Static Bloom.mp3", "11 Open Water.mp3", "12 Last Ferry Home.mp3" };

TEST_P(ScreenFaultsTest, ALongTitleStaysInsideTheTopPanel)
{
    LoadDemoTrack(12, 2);
    LoadDemoArt(true);
    StartTrackTexts(u"The Quiet Harbour",
        u"The Long Way Round (Live at the Old Mill, Second Night, with the Harbour Strings and Friends, "
        u"Encore Version)",
        u"Lanterns on the Water");
    viewMode = NowPlaying;
    uiState.detailsShown = true;
    Redraw(12);
    Shoot("long-title");
    const int s = layoutMetrics.scale, T = imgInfoBand.height;
    EXPECT_LE(imgArtistText.height + imgTitleText.height + imgAlbumText.height, T);
    EXPECT_GT(imgTitleText.height, 0);
    // The album browser's one line of it fits across the long side.
    EXPECT_LE(imgTitleTextFull.width, std::max(screen.width, screen.height) - 20 * s);
    EXPECT_EQ(imgTitleTextFull.height, layoutMetrics.textSize);
}

TEST_P(ScreenFaultsTest, LongRowsEndInsideTheScreen)
{
    ShowTracks({ "01 Harbour Lights (Extended Harbour-Side Mix featuring The Lighthouse Keepers).mp3",
        "02 Paper Satellites.mp3", "03 The Long Way Round (Live at the Old Mill, Second Night).mp3",
        "04 Glasshouse.mp3" });
    Redraw(12);
    Shoot("long-rows");
    // The first row's text keeps a margin at the right edge.
    const int s = layoutMetrics.scale, R = layoutMetrics.listRowHeight;
    const int top = 52 * s, right = layoutMetrics.screenWidth - 3 * s; // below the header band
    EXPECT_EQ(RowsNotAll(top, top + R, right, layoutMetrics.screenWidth, 0xFFFF), 0);
}

TEST_P(ScreenFaultsTest, TheScrolledTrackListStaysBelowTheTopPanel)
{
    LoadDemoTrack(12, 4);
    LoadDemoArt(true);
    viewMode = NowPlaying;
    uiState.trackListShown = true;
    BuildTrackListPicture();
    uiState.trackListScroll = -3 * layoutMetrics.listRowHeight / layoutMetrics.scale - 10;
    Redraw(12);
    Shoot("track-list-scrolled");
    // The status bar over black: nothing of the list's white rows shows
    // through it between the operator text and the clock.
    const int s = layoutMetrics.scale;
    int lightPixels = 0;
    for (int y = 0; y < 16 * s; ++y)
        for (int x = 80 * s; x < 100 * s; ++x)
            lightPixels += (At(x, y) >> 11) > 8;
    EXPECT_EQ(lightPixels, 0);
}

TEST_P(ScreenFaultsTest, AListSlideCarriesOnlyTheRowsOnWhite)
{
    ShowTracks({ kTwelveTracks[0], kTwelveTracks[1], kTwelveTracks[2], kTwelveTracks[3], kTwelveTracks[4],
        kTwelveTracks[5], kTwelveTracks[6], kTwelveTracks[7], kTwelveTracks[8], kTwelveTracks[9], kTwelveTracks[10],
        kTwelveTracks[11] });
    Redraw(12);
    // Back from the track list to the folder browser: the list bar stays
    // where it is while the pictures slide.
    display->keepFrames = true;
    display->frames.clear();
    CaptureListScreen();
    viewMode = FolderBrowser;
    libraryLists.browseFolder = Wide(root);
    ListFolderEntries();
    SlideScreens({ &imgFolderPage, -layoutMetrics.screenHeight / 2 }, { &imgListSnapshot, 0 }, 2, false, 15, false,
        FollowFixed, FollowNone);
    ASSERT_GE(display->frames.size(), 5u);
    const std::vector<uint16_t>& middle = display->frames[4];
    const int w = screen.width, h = screen.height;
    ASSERT_TRUE(WriteRgb565Png(std::string(std::getenv("KIV_BUILD_DIR") ? std::getenv("KIV_BUILD_DIR") : ".")
            + "/screenshots/faults-list-slide-" + std::to_string(w) + "x" + std::to_string(h) + ".png",
        middle.data(), w, h, w * 2));
    // The snapshot is the rows on white: where the status bar, the list
    // bar and the version banner stand on the live screen it is the page's
    // white, so none of them slides with it.
    const int s = layoutMetrics.scale;
    auto snapshotAt = [&](int x, int y) { return imgListSnapshot.pixels[size_t(y) * size_t(w) + size_t(x)]; };
    EXPECT_EQ(snapshotAt(w / 2, 4 * s), 0xFFFF);
    EXPECT_EQ(snapshotAt(w / 2, h - 20 * s), 0xFFFF);
    int bannerInk = 0;
    for (int y = s * layoutMetrics.bannerY; y < h; ++y)
        for (int x = 0; x < w / 3; ++x)
            bannerInk += snapshotAt(x, y) != 0xFFFF;
    EXPECT_EQ(bannerInk, 0);
}

TEST_P(ScreenFaultsTest, EnteringAFolderFromTheRootGivesASingleSlash)
{
    libraryLists.browseFolder = libraryLists.savedBrowseFolder = u"/";
    ListFolderEntries();
    viewMode = FolderBrowser;
    auto tmp = std::find(libraryLists.folderEntries.begin(), libraryLists.folderEntries.end(), WideString(u"/usr"));
    ASSERT_NE(tmp, libraryLists.folderEntries.end());
    const int i = int(tmp - libraryLists.folderEntries.begin());
    const int s = layoutMetrics.scale, Rf = layoutMetrics.folderRowHeight;
    // The row a little below the header, whatever the root holds above it.
    uiState.listScroll = 100 - 25 - i * Rf / s;
    Redraw(12);
    const int y = uiState.listScroll + 25 + (i * Rf + Rf / 4) / s;
    Down(layoutMetrics.layoutWidth - 20, y);
    Up(layoutMetrics.layoutWidth - 20, y, 120);
    Redraw(12);
    Shoot("root-folder");
    EXPECT_EQ(libraryLists.browseFolder, u"/usr");
}

TEST_P(ScreenFaultsTest, NoModemLeavesTheOperatorAreaEmptyAndTheSoundOn)
{
    // Nothing publishes a phone state or a sound mode: no modem, no
    // service that speaks for the sound.
    ReadNetwork();
    ReadStatusIcons();
    ShowTracks({ kTwelveTracks[0], kTwelveTracks[1], kTwelveTracks[2] });
    Redraw(12);
    Shoot("no-modem");
    EXPECT_EQ(statusValues.statusIcons[0], 2) << "sound on";
    EXPECT_EQ(CountOf(0, 0, 60 * layoutMetrics.scale, 16 * layoutMetrics.scale, 0xFFFF)
            + CountOf(0, 0, 60 * layoutMetrics.scale, 16 * layoutMetrics.scale, 0xFFDF),
        0)
        << "no operator text";
}

TEST_P(ScreenFaultsTest, AMissingOrEmptyFolderSaysSoInTheList)
{
    const std::string empty = root + "/Empty";
    std::filesystem::create_directories(empty);
    struct Case {
        std::string folder, shot;
        const WideString& words;
    };
    const Case cases[] = { { "/nonexistent", "missing-folder", languageStrings.noFolder },
        { empty, "empty-folder", languageStrings.noMusic } };
    for (const Case& c : cases) {
        libraryLists.scanRoot = libraryLists.browseFolder = Wide(c.folder);
        ScanLibrary();
        ShowScanAsList();
        RenderListTitle();
        viewMode = MusicList;
        Redraw(12);
        Shoot(c.shot);
        // The words stand in the rows' area, dark on the white page.
        const int s = layoutMetrics.scale;
        EXPECT_GT(imgEmptyListText.height, 0) << c.folder;
        const int area = layoutMetrics.screenWidth * 3 * layoutMetrics.listRowHeight;
        EXPECT_LT(CountOf(0, 52 * s, layoutMetrics.screenWidth, 52 * s + 3 * layoutMetrics.listRowHeight, 0xFFFF), area)
            << c.folder;
        Image expected;
        ASSERT_TRUE(RenderText(expected, &screen, layoutMetrics.captionTextSize, 700, 0x0A0A0A, c.words,
            DtCenter | DtWordBreak | DtEndEllipsis, 1, -24 * s, 0xFFFFFF, 2));
        EXPECT_EQ(expected.height, imgEmptyListText.height) << c.folder;
        DestroyImage(expected);
    }
}

// The folder scan and the folder listing report their waits to the
// library's listeners; the spinner appears only once the work has run 150 ms
// and moves on a frame at a time, at most every 80 ms.
TEST_P(ScreenFaultsTest, LongWorkShowsTheSpinnerAfter150Milliseconds)
{
    libraryLists.browseFolder = Wide(root);
    ListFolderEntries();
    viewMode = FolderBrowser;
    Redraw(12);
    const std::vector<uint16_t> before = display->Picture();
    const int presented = display->presentCount;

    // The start-up scan, before the window is first shown: nothing to draw on.
    Busy(true);
    clock.Advance(500);
    Busy(true);
    Busy(false);
    EXPECT_EQ(display->presentCount, presented);
    uiState.firstShowPending = false;

    clock.Advance(1000);
    Busy(true);
    Busy(false);
    EXPECT_EQ(display->presentCount, presented) << "quick work shows nothing";

    clock.Advance(1000);
    Busy(true);
    clock.Advance(140);
    Busy(true);
    EXPECT_EQ(display->presentCount, presented);
    clock.Advance(20);
    Busy(true);
    EXPECT_EQ(display->presentCount, presented + 1);
    EXPECT_TRUE(WaitIndicatorShown());
    Shoot("wait-spinner");
    const std::vector<uint16_t> first = display->Picture();
    const int w = screen.width, h = screen.height;
    EXPECT_NE(first[size_t(h / 2) * size_t(w) + size_t(w / 2)], before[size_t(h / 2) * size_t(w) + size_t(w / 2)]);
    EXPECT_EQ(first[0], before[0]) << "only the middle of the screen changes";

    clock.Advance(40);
    Busy(true);
    EXPECT_EQ(display->presentCount, presented + 1);
    clock.Advance(40);
    Busy(true);
    EXPECT_EQ(display->presentCount, presented + 2);
    EXPECT_NE(display->Picture(), first) << "the next frame";
    Busy(false);
    Redraw(1);
    EXPECT_EQ(display->Picture(), before) << "the next tick draws the screen as it is";
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenFaultsTest, ::testing::Values(std::pair { 240, 320 }, std::pair { 480, 640 }),
    [](const auto& info) { return std::to_string(info.param.first) + "x" + std::to_string(info.param.second); });

} // namespace
} // namespace kiv::test
