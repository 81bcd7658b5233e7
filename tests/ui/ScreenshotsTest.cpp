/*
 * Puts the program's main screens into a presentable state, runs them for a few UI ticks and saves
 * each frame as a picture. The Show helpers fill the shared lists and choose the view, while the
 * Now Playing tests load a demo track and art and set viewMode themselves. Everything must be in
 * place before Shoot, which runs the ticks, checks that the frame isn't mostly black and white,
 * and saves it.
 */
#include "ScreensFixture.h"

#include "base/ViewMode.h"
#include "library/FolderBrowser.h"
#include "library/LibraryLists.h"
#include "render/Layout.h"
#include "render/Screen.h"
#include "ui/FolderPage.h"
#include "ui/ListTitle.h"
#include "ui/TrackListPicture.h"
#include "ui/TrackRows.h"
#include "ui/UiState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace kiv::test {
namespace {

// Every screen at both scales, written to $KIV_BUILD_DIR/screenshots/ for
// people to look at; each also checks that the frame is not blank.
class ScreenshotsTest : public ScreensTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override { SetUpScreens(GetParam().first, GetParam().second); }

    // Fills the track list with twelve songs and switches to it. The title and the row ring are
    // derived from the list state, so they are refreshed only after the tracks and the title text
    // are set.
    void ShowTrackList()
    {
        static const char* const kNames[] = {
            "01 Harbour Lights.mp3",
            "02 Paper Satellites.mp3",
            "03 The Long Way Round.mp3",
            "04 Glasshouse.mp3",
            "05 Northbound.mp3",
            "06 Copper Sky.mp3",
            "07 Slow Tide.mp3",
            "08 Lanterns.mp3",
            "09 Evening Radio.mp3",
            "10 Static Bloom.mp3",
            "11 Open Water.mp3",
            "12 Last Ferry Home.mp3",
        };
        libraryLists.shownTracks.clear();
        for (const char* name : kNames)
            libraryLists.shownTracks.push_back(u"/home/user/Music/The Quiet Harbour/" + Wide(name));
        // The number in brackets is written by hand and has to match the number of names above.
        libraryLists.trackListTitle = u"/home/user/Music/The Quiet Harbour (12)";
        RenderListTitle();
        InvalidateRowRing();
        viewMode = MusicList;
    }

    void ShowFolders()
    {
        namespace fs = std::filesystem;
        // The process id and the screen width keep parallel runs and the two sizes in separate
        // folders.
        fs::path music = fs::temp_directory_path()
            / ("kiv-shots-" + std::to_string(::getpid()) + "-" + std::to_string(screen.width)) / "Music";
        for (const char* sub : { "Ambient/Eno", "Jazz Standards/Quartets", "Rock", "Singer-Songwriter/Early",
                 "Soundtracks", "Spoken Word" })
            fs::create_directories(music / sub);
        libraryLists.browseFolder = Wide(music.string());
        // The order matters: the folders must exist and browseFolder must be set before the
        // entries are listed, and the page is built from those entries.
        ListFolderEntries();
        BuildFolderPage();
        viewMode = FolderBrowser;
    }

    void Shoot(const std::string& name)
    {
        // Twelve ticks are enough for the fades to finish: the details need six to get from 0 to
        // 30 and the controls four to get from 0 to 32.
        Redraw(12);
        // Not a blank frame: at least a quarter of it is neither black nor white.
        int plain = CountOf(0, 0, screen.width, screen.height, 0) + CountOf(0, 0, screen.width, screen.height, 0xFFFF);
        // At 240x320 there are 76800 pixels, so fewer than 57600 may be pure black or pure white.
        EXPECT_LT(plain, screen.width * screen.height * 3 / 4) << name;
        SaveShot(name);
    }
};

TEST_P(ScreenshotsTest, TrackList)
{
    ShowTrackList();
    LoadDemoTrack(12, 2);
    Shoot("track-list");
}

TEST_P(ScreenshotsTest, FolderBrowser)
{
    ShowFolders();
    Shoot("folder-browser");
}

TEST_P(ScreenshotsTest, QuitDialog)
{
    ShowTrackList();
    // The dialog is laid over the track list, so the list is set up first and stays the current
    // view.
    uiState.dialogKind = 3;
    Shoot("quit-dialog");
}

TEST_P(ScreenshotsTest, NowPlayingWithArt)
{
    LoadDemoTrack(12, 4);
    LoadDemoArt(true);
    viewMode = NowPlaying;
    Shoot("now-playing-art");
}

TEST_P(ScreenshotsTest, NowPlayingWithoutArt)
{
    LoadDemoTrack(12, 4);
    LoadDemoArt(false);
    viewMode = NowPlaying;
    Shoot("now-playing-no-art");
}

TEST_P(ScreenshotsTest, NowPlayingDetails)
{
    LoadDemoTrack(12, 4);
    LoadDemoArt(true);
    viewMode = NowPlaying;
    // Only asks for the details; their level climbs during the ticks in Shoot.
    uiState.detailsShown = true;
    Shoot("now-playing-details");
}

TEST_P(ScreenshotsTest, NowPlayingTrackList)
{
    LoadDemoTrack(12, 4);
    LoadDemoArt(true);
    viewMode = NowPlaying;
    uiState.trackListShown = true;
    // The picture is made from the album's tracks, so it can only be built after LoadDemoTrack has
    // set them.
    BuildTrackListPicture();
    Shoot("now-playing-track-list");
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenshotsTest, ::testing::Values(std::pair { 240, 320 }, std::pair { 480, 640 }),
    [](const auto& info) { return std::to_string(info.param.first) + "x" + std::to_string(info.param.second); });

} // namespace
} // namespace kiv::test
