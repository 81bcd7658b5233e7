/*
 * Puts a simulated clock and message loop under the touch handling, feeds it pen events at chosen
 * times, and fills a temporary folder with a small library to act on. SetUpTouch comes first,
 * since the library goes under the root folder it makes; PlayAlbumTrack needs the album counts
 * that MakeLibrary's scan leaves behind.
 */
#include "TouchFixture.h"
#include "ui/ShownPictures.h"

#include "base/ViewMode.h"
#include "library/LibraryListener.h"
#include "library/LibraryLists.h"
#include "library/PlayPosition.h"
#include "library/ScanLibrary.h"
#include "media/AlbumRing.h"
#include "player/PlaybackState.h"
#include "render/Layout.h"
#include "ui/AlbumBrowser.h"
#include "ui/Touch.h"
#include "ui/TouchState.h"
#include "ui/UiState.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace kiv::test {

void TouchTest::SetUpTouch(int width, int height)
{
    SetClock(&clock);
    loop = std::make_unique<SimMessageLoop>(clock);
    SetMessageLoop(loop.get());
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    // Parameterised test names contain slashes, which would turn the folder name into nested
    // folders.
    for (char& c : name)
        if (c == '/')
            c = '-';
    root = (std::filesystem::temp_directory_path() / ("kiv-touch-" + std::to_string(::getpid()) + "-" + name)).string();
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root + "/config");
    SetUpScreens(width, height);
    // The settings the touch handling stores go to a folder of the test's
    // own (after the screens set up: fontconfig reads its configuration
    // from the same place).
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
}

void TouchTest::TearDown()
{
    // A test may end in the turned album browser; the layout is worked out again for an upright
    // screen before the records are reset.
    if (layoutMetrics.drawRotation != 0) {
        layoutMetrics.drawRotation = 0;
        ComputeLayout(ShownLayoutPictures());
    }
    DestroyImage(imgAlbumBack);
    ScreensTest::TearDown(); // every record back to its start
    // Both pointers lead to members of this fixture, so they are cleared before it is destroyed,
    // but after the base teardown has run.
    SetMessageLoop(nullptr);
    SetClock(nullptr);
    unsetenv("XDG_CONFIG_HOME");
}

void TouchTest::Down(int x, int y, uint32_t after)
{
    // Time moves first, so the event is handled at its new time.
    clock.Advance(after);
    PenDown(x, y);
}

void TouchTest::Move(int x, int y, uint32_t after)
{
    clock.Advance(after);
    PenMove(x, y);
}

void TouchTest::Up(int x, int y, uint32_t after)
{
    clock.Advance(after);
    PenUp(x, y);
}

void TouchTest::MakeLibrary(int albums, int tracks)
{
    namespace fs = std::filesystem;
    static const char* const kAlbums[]
        = { "Copper Sky", "Evening Radio", "Harbour Lights", "Open Water", "Paper Satellites", "Slow Tide" };
    fs::path music = fs::path(root) / "Music";
    for (int a = 0; a < albums; ++a) {
        fs::path folder = music / kAlbums[a % 6];
        fs::create_directories(folder);
        for (int t = 0; t < tracks; ++t) {
            char name[32];
            std::snprintf(name, sizeof name, "%02d Track.mp3", t + 1);
            std::ofstream(folder / name).put('\0');
        }
    }
    libraryLists.scanRoot = Wide(music.string());
    libraryLists.browseFolder = libraryLists.scanRoot;
    libraryLists.savedBrowseFolder = libraryLists.scanRoot;
    ScanLibrary();
    ShowScanAsList();
    AdoptScan();
}

void TouchTest::PlayAlbumTrack(int album, int track)
{
    int index = 0;
    // The counts of the albums before it give the album's first place in the whole list: with
    // three tracks each, album 1 track 0 is 3.
    for (int a = 0; a < album; ++a)
        index += libraryLists.albumTrackCounts[size_t(a)];
    MoveCurrentTrack(index + track);
    RebuildAlbumTracks(RowChoice::FindCurrent);
    playback.trackLoaded = true;
    viewMode = NowPlaying;
}

} // namespace kiv::test
