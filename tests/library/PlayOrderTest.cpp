/*
 * Drives the play order over a small library on disk and checks both the resulting position and
 * what the player was asked to do. A scan fills the scan lists, AdoptScan or a tap makes them the
 * play list, and moves then change currentIndex, the place in playList, together with currentRow,
 * the place in albumTracks. PlayerWatch records starts, art loads and rebuilds, while StillClock
 * fixes the shuffle's seed. The lists, settings and view mode are shared globals, so tests set
 * those they depend on and call PlaceAt before a move to begin from a known track with empty
 * records.
 */
#include "LibraryFixture.h"
#include "PlayerWatch.h"

#include "library/PlayFrom.h"
#include "library/PlayOrder.h"
#include "library/ResumeLastTrack.h"
#include "library/ScanLibrary.h"
#include "library/StartFolders.h"
#include "media/FolderPath.h"
#include "platform/registry/Registry.h"
#include "settings/SettingsStore.h"

#include <set>

using namespace kiv;
using namespace kiv::test;

namespace {

// Three albums: A holds tracks 0-2, B 3-5, C 6-7 of playList.
class PlayOrder : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        for (const char* name :
            { "A/a1.mp3", "A/a2.mp3", "A/a3.mp3", "B/b1.mp3", "B/b2.mp3", "B/b3.mp3", "C/c1.mp3", "C/c2.mp3" })
            File(name);
        libraryLists.scanRoot = Path();
        // The indexes in the tests count on exactly these eight tracks in sorted order, so a
        // different count ends the test here.
        ASSERT_EQ(ScanLibrary(), 8);
        ShowScanAsList();
        AdoptScan();
        libraryLists.playListRoot = libraryLists.scanRoot;
        player.Install();
        SetClock(&clock);
    }

    // SetClock was given the address of a member, so that address is withdrawn before the fixture
    // is destroyed.
    void TearDown() override
    {
        player.Uninstall();
        SetClock(nullptr);
        LibraryFixture::TearDown();
    }

    // Puts the position on a track without starting it. The current track has to be set first,
    // because the rebuild lists that track's folder and looks for its row there. The records are
    // cleared last, so that a test sees only what its own move asked for.
    void PlaceAt(int32_t index)
    {
        MoveCurrentTrack(index);
        RebuildAlbumTracks(RowChoice::FindCurrent);
        player.ClearRecords();
    }

    // The invariant every move keeps.
    void ExpectInvariant()
    {
        // The range checks are assertions that end this function, because the lookups below would
        // otherwise read outside the lists.
        ASSERT_GE(playPosition.currentRow, 0);
        ASSERT_LT(playPosition.currentRow, int32_t(playPosition.albumTracks.size()));
        // Index less row gives the place where the album begins in playList. At track 4, row 1,
        // that is 3, so the three album tracks must equal playList entries 3 to 5.
        const int32_t first = playPosition.currentIndex - playPosition.currentRow;
        ASSERT_GE(first, 0);
        ASSERT_LE(first + int32_t(playPosition.albumTracks.size()), int32_t(libraryLists.playList.size()));
        for (size_t row = 0; row < playPosition.albumTracks.size(); ++row)
            EXPECT_EQ(playPosition.albumTracks[row], libraryLists.playList[size_t(first) + row]);
        EXPECT_EQ(playPosition.currentTrack, libraryLists.playList[size_t(playPosition.currentIndex)]);
    }

    // The tests move this clock by hand to get different but repeatable shuffle draws.
    StillClock clock;
    PlayerWatch player;
};

// One row of the move table: the track and settings to begin with, the move to call, and the
// expected outcome. toIndex counts in playList and toRow within the album, so track 5 is row 2 of
// album B.
struct Move {
    const char* name;
    int32_t from;
    void (*op)();
    uint8_t repeatAlbum;
    // When set, the art is loaded again even if the move stays inside the album.
    uint8_t alwaysLoadAlbumPic;
    bool paused;
    int32_t positionSeconds;
    int32_t toIndex;
    int32_t toRow;
    bool artReloaded;
    bool albumRebuilt;
    // The current track begins again through restartTrack, in which case no new start may be
    // recorded.
    bool restarted;
};

} // namespace

TEST_F(PlayOrder, EveryMoveFromATable)
{
    // Without repeat, moves wrap around playList: next from 7 gives 0, previous from 0 gives 7.
    // Repeat keeps NextTrack and NextAlbum inside the album, so next from 2 gives 0 and next album
    // from 4 gives 3. It does not hold back PreviousTrack or PreviousAlbum, which still leave for
    // the last album. A playing track at 3 seconds or more is restarted by PreviousTrack, while at
    // 2 seconds, or when paused, the move goes back one track.
    const Move moves[] = {
        { "next inside the album", 0, NextTrack, 0, 0, false, 0, 1, 1, false, false, false },
        { "next inside the album, always load art", 0, NextTrack, 0, 1, false, 0, 1, 1, true, false, false },
        { "next leaves the album", 2, NextTrack, 0, 0, false, 0, 3, 0, true, true, false },
        { "next leaves the album, repeat", 2, NextTrack, 1, 0, false, 0, 0, 0, false, false, false },
        { "next leaves the album, repeat, always load art", 2, NextTrack, 1, 1, false, 0, 0, 0, true, false, false },
        { "next at the last track", 7, NextTrack, 0, 0, false, 0, 0, 0, true, true, false },
        { "next at the last track, repeat", 7, NextTrack, 1, 0, false, 0, 6, 0, false, false, false },
        { "next while paused stays paused", 4, NextTrack, 0, 0, true, 0, 5, 2, false, false, false },
        { "previous 5 s into a playing track", 4, PreviousTrack, 0, 0, false, 5, 4, 1, false, false, true },
        { "previous 3 s into a playing track", 4, PreviousTrack, 0, 0, false, 3, 4, 1, false, false, true },
        { "previous 2 s into a playing track", 4, PreviousTrack, 0, 0, false, 2, 3, 0, false, false, false },
        { "previous while paused, late", 4, PreviousTrack, 0, 0, true, 50, 3, 0, false, false, false },
        { "previous enters the previous album", 3, PreviousTrack, 0, 0, false, 0, 2, 2, true, true, false },
        { "previous at the first track", 0, PreviousTrack, 0, 0, false, 0, 7, 1, true, true, false },
        { "previous at the first track, repeat", 0, PreviousTrack, 1, 0, false, 0, 7, 1, true, true, false },
        { "next album", 3, NextAlbum, 0, 0, false, 0, 6, 0, true, true, false },
        { "next album from the last album", 6, NextAlbum, 0, 0, false, 0, 0, 0, true, true, false },
        { "next album, repeat", 4, NextAlbum, 1, 0, false, 0, 3, 0, false, false, false },
        { "next album while paused", 0, NextAlbum, 0, 0, true, 0, 3, 0, true, true, false },
        { "previous album from the first album's first track", 0, PreviousAlbum, 0, 0, false, 0, 6, 0, true, true,
            false },
        { "previous album from the first album's last track", 2, PreviousAlbum, 1, 0, false, 0, 6, 0, true, true,
            false },
        { "previous album from album 2's third track", 5, PreviousAlbum, 0, 0, false, 0, 0, 0, true, true, false },
        { "previous album from the last album", 7, PreviousAlbum, 0, 0, false, 0, 3, 0, true, true, false },
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.name);
        settings.repeatAlbum = move.repeatAlbum;
        settings.alwaysLoadAlbumPic = move.alwaysLoadAlbumPic;
        player.paused = move.paused;
        player.SetPosition(move.positionSeconds);
        // This comes after the settings and player state, and right before the move, so that the
        // records start empty.
        PlaceAt(move.from);

        move.op();

        EXPECT_EQ(playPosition.currentIndex, move.toIndex);
        EXPECT_EQ(playPosition.currentRow, move.toRow);
        ExpectInvariant();
        EXPECT_EQ(player.restarts, move.restarted ? 1 : 0);
        if (move.restarted) {
            EXPECT_TRUE(player.starts.empty());
        } else {
            // An assertion, because the next lines read the first entry.
            ASSERT_EQ(player.starts.size(), 1u);
            EXPECT_EQ(player.starts[0].path, libraryLists.playList[size_t(move.toIndex)]);
            EXPECT_EQ(player.starts[0].seconds, 0);
            EXPECT_EQ(player.starts[0].paused, move.paused);
        }
        // Only whether art was loaded counts here, not how often; the last load must be for the
        // folder of the new track.
        EXPECT_EQ(!player.artLoads.empty(), move.artReloaded);
        if (!player.artLoads.empty()) {
            EXPECT_EQ(player.artLoads.back(), ParentFolder(playPosition.currentTrack));
        }
        EXPECT_EQ(!player.rebuilds.empty(), move.albumRebuilt);
        // A restart resets the drag too, so the count is one for every row of the table.
        EXPECT_EQ(player.dragResets, 1);
        // The track moves drop a pending start once, while the two album moves leave it alone.
        const bool keepsPendingStart = move.op == NextAlbum || move.op == PreviousAlbum;
        EXPECT_EQ(player.Drops(), keepsPendingStart ? 0 : 1);
        // A restart keeps the position it read as the last known one; any
        // other move starts afresh at 0.
        EXPECT_EQ(playback.positionSeconds, move.restarted ? move.positionSeconds : 0);
    }
}

TEST_F(PlayOrder, AlbumBrowserFollowsOnlyWhenShowing)
{
    player.browserAnswer = 1;
    PlaceAt(2);
    viewMode = NowPlaying;
    NextTrack();
    // Playback has gone on to album B at track 3, yet outside the album browser's view the browser
    // is not asked and the index stays at 0.
    EXPECT_TRUE(player.browserMoves.empty());
    EXPECT_EQ(playPosition.playingAlbumIndex, 0);

    PlaceAt(2);
    viewMode = AlbumBrowser;
    NextTrack();
    // The browser is handed the path of the track just reached, here the first one of album B.
    EXPECT_EQ(player.browserMoves, (std::vector<WideString> { WideString(libraryLists.playList[3]) }));
    EXPECT_EQ(playPosition.playingAlbumIndex, 1);

    player.browserAnswer = 0;
    PlaceAt(4);
    PreviousAlbum();
    EXPECT_EQ(player.browserMoves, (std::vector<WideString> { WideString(libraryLists.playList[0]) }));
    EXPECT_EQ(playPosition.playingAlbumIndex, 0);
}

TEST_F(PlayOrder, ShuffleDrawsAnotherTrack)
{
    settings.playShuffle = 1;
    std::set<int32_t> seen;
    for (uint32_t tick = 0; tick < 64; ++tick) {
        // Each round gets another seed, and the same seeds come back in every run, so a failure
        // can be repeated.
        clock.now = tick * 7919;
        PlaceAt(4);
        PreviousTrack(); // with "PlayShuffle" on, a random track too
        EXPECT_NE(playPosition.currentIndex, 4);
        ExpectInvariant();
        ASSERT_EQ(player.starts.size(), 1u);
        seen.insert(playPosition.currentIndex);
    }
    // There are seven tracks besides the current one. More than three different results in 64
    // draws rule out a move that merely steps to a neighbour.
    EXPECT_GT(seen.size(), 3u);

    // Repeat narrows the draw to the album. From track 4 in album B that leaves 3 and 5, and both
    // must turn up within the 32 rounds.
    settings.repeatAlbum = 1;
    seen.clear();
    for (uint32_t tick = 0; tick < 32; ++tick) {
        clock.now = tick * 104729;
        PlaceAt(4);
        ShuffleTrack();
        EXPECT_TRUE(playPosition.currentIndex == 3 || playPosition.currentIndex == 5) << playPosition.currentIndex;
        ExpectInvariant();
        seen.insert(playPosition.currentIndex);
    }
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(PlayOrder, ShuffleWithOneCandidatePlaysItAgain)
{
    // One track in the album, "RepeatAlbum" on.
    File("D/only.mp3");
    ScanLibrary();
    AdoptScan();
    settings.repeatAlbum = 1;
    // Folder D sorts after C, so its only track is the ninth one, at index 8.
    PlaceAt(8);
    ASSERT_EQ(playPosition.albumTracks.size(), 1u);
    ShuffleTrack();
    // Leaving out the current track would leave nothing to draw from, so here it is allowed again.
    EXPECT_EQ(playPosition.currentIndex, 8);
    ASSERT_EQ(player.starts.size(), 1u);
    EXPECT_EQ(player.starts[0].path, Path("D/only.mp3"));

    // One track in playList, "RepeatAlbum" off.
    settings.repeatAlbum = 0;
    // Scanning D alone shrinks the whole list to one track, so the same case arises without the
    // album limit.
    libraryLists.scanRoot = Path("D");
    ScanLibrary();
    AdoptScan();
    PlaceAt(0);
    ShuffleTrack();
    EXPECT_EQ(playPosition.currentIndex, 0);
    ASSERT_EQ(player.starts.size(), 1u);
    EXPECT_EQ(player.starts[0].path, Path("D/only.mp3"));
}

TEST_F(PlayOrder, NothingMovesWithoutAPlayList)
{
    libraryLists.playList.clear();
    libraryLists.albumList.clear();
    // The position still describes the lists just emptied, so it has to be reset along with them.
    ResetPlayPosition();
    for (void (*op)() : { NextTrack, PreviousTrack, ShuffleTrack, NextAlbum, PreviousAlbum })
        op();
    PlayFromAlbumTracks(0);
    PlayFromBrowsedAlbum(0, Path("A/a1.mp3"));
    EXPECT_TRUE(player.starts.empty());
    EXPECT_EQ(playPosition.currentIndex, 0);
    // Row -1 tells that no track is placed. The index cannot tell, since it is 0 for an empty list
    // as well as for the first track.
    EXPECT_EQ(playPosition.currentRow, -1);
}

TEST_F(PlayOrder, TrackMissingFromItsFolderListing)
{
    MoveCurrentTrack(4);
    std::filesystem::remove(root / "B/b2.mp3");
    // The rebuild reads the folder from disk, not from playList. The removed b2 is still playList
    // entry 4 but has no row in the new listing, so the row becomes -1.
    RebuildAlbumTracks(RowChoice::FindCurrent);
    EXPECT_EQ(playPosition.currentRow, -1);
    EXPECT_EQ(playPosition.albumTracks, (PathList { Path("B/b1.mp3"), Path("B/b3.mp3") }));
    ASSERT_EQ(player.rebuilds.size(), 1u);
    EXPECT_EQ(player.rebuilds[0], std::make_pair(0, 2)); // "0 of 2"

    // A tap on the album's list still plays the row tapped.
    player.ClearRecords();
    PlayFromAlbumTracks(1);
    // Row 1 of the shortened listing is b3, which playList holds at 5. Adding the row to the
    // album's start at 3 would give 4, the removed track.
    EXPECT_EQ(playPosition.currentIndex, 5);
    EXPECT_EQ(playPosition.currentRow, 1);
    ASSERT_EQ(player.starts.size(), 1u);
    EXPECT_EQ(player.starts[0].path, Path("B/b3.mp3"));

    // The moves stay inside playList whatever the listing says.
    MoveCurrentTrack(4);
    // Only the first move begins without a row; the later ones go on from wherever the previous
    // one led.
    playPosition.currentRow = -1;
    for (void (*op)() : { NextTrack, PreviousTrack, NextAlbum, PreviousAlbum, ShuffleTrack }) {
        op();
        EXPECT_GE(playPosition.currentIndex, 0);
        EXPECT_LT(playPosition.currentIndex, 8);
        EXPECT_EQ(playPosition.currentTrack, libraryLists.playList[size_t(playPosition.currentIndex)]);
    }

    // A folder that no longer lists at all: 0 of 0.
    std::filesystem::remove_all(root / "C");
    MoveCurrentTrack(6);
    player.ClearRecords();
    RebuildAlbumTracks(RowChoice::FindCurrent);
    EXPECT_TRUE(playPosition.albumTracks.empty());
    EXPECT_EQ(player.rebuilds, (std::vector<std::pair<int, int>> { { 0, 0 } }));
    settings.repeatAlbum = 1;
    // With repeat on and an empty album there is no candidate at all, so the position stays where
    // it was.
    ShuffleTrack();
    EXPECT_EQ(playPosition.currentIndex, 6);
}

TEST_F(PlayOrder, PlayFromListAdoptsTheShownScan)
{
    // Only the play lists are emptied. The scan stays on show, which is the state before a first
    // tap on a row.
    libraryLists.playList.clear();
    libraryLists.albumList.clear();
    libraryLists.playListRoot.clear();
    ResetPlayPosition();
    viewMode = MusicList;

    UseSimRegistry();
    PlayFromList(4);
    WideString lastFolder;
    // The tap also stores the scanned folder as LastFolder, which is read back here from the
    // registry.
    EXPECT_TRUE(RegReadText(HKEY_CURRENT_USER, u"Software\\Norvel\\KIV", u"LastFolder", &lastFolder));
    EXPECT_EQ(lastFolder, libraryLists.scanRoot);
    EXPECT_EQ(libraryLists.playList, libraryLists.scanTracks);
    EXPECT_EQ(libraryLists.albumList, libraryLists.albumFolders);
    EXPECT_EQ(libraryLists.playListRoot, libraryLists.scanRoot);
    ASSERT_EQ(player.starts.size(), 1u);
    // Row 4 of the whole list is the second track of B, hence row 1 in its album further down.
    EXPECT_EQ(player.starts[0].path, Path("B/b2.mp3"));
    EXPECT_EQ(player.starts[0].seconds, 0);
    EXPECT_FALSE(player.starts[0].paused);
    EXPECT_EQ(player.artLoads, (std::vector<WideString> { Path("B") }));
    EXPECT_EQ(player.nowPlayingShown, 1);
    EXPECT_EQ(player.Drops(), 1);
    EXPECT_EQ(playPosition.currentRow, 1);
    ExpectInvariant();

    // Another folder scanned: playback keeps the old lists until a tap.
    File("other/x.mp3");
    libraryLists.scanRoot = Path("other");
    ScanLibrary();
    ShowScanAsList();
    EXPECT_EQ(libraryLists.playList.size(), 8u);
    PlayFromList(0);
    EXPECT_EQ(libraryLists.playList, (PathList { Path("other/x.mp3") }));
    EXPECT_EQ(libraryLists.playListRoot, Path("other"));

    // The same folder scanned again with a new track: its rows are the new ones.
    File("other/a.mp3");
    ScanLibrary();
    ShowScanAsList();
    player.ClearRecords();
    // The new a.mp3 sorts before x.mp3, so row 0 is now the new file. Looking the row up in the
    // previous playList would start x.mp3 instead.
    PlayFromList(0);
    ASSERT_EQ(player.starts.size(), 1u);
    EXPECT_EQ(player.starts[0].path, Path("other/a.mp3"));

    player.ClearRecords();
    // The list shown has two rows, so both calls fall outside it and start nothing.
    PlayFromList(5);
    PlayFromList(-1);
    EXPECT_TRUE(player.starts.empty());
}

// A rescan of the playing folder is a list of its own, even with the same
// paths: playback keeps moving through the list it has until a row is
// tapped, and the tap then plays from the new scan without copying it.
TEST_F(PlayOrder, ARescanIsANewListThatOnlyATapMakesThePlayList)
{
    viewMode = MusicList;
    PlayFromList(1);
    // After a tap both names stand for the same list, which equal generations show.
    ASSERT_EQ(libraryLists.playList.Generation(), libraryLists.scanTracks.Generation());

    ScanLibrary();
    ShowScanAsList();
    EXPECT_EQ(libraryLists.scanTracks, libraryLists.playList);
    // Comparing lists compares their paths, while the generation tells one list from another. A
    // rescan with the same paths is therefore equal and yet a different list.
    EXPECT_NE(libraryLists.scanTracks.Generation(), libraryLists.playList.Generation());

    File("A/a0.mp3");
    ScanLibrary();
    ShowScanAsList();
    ASSERT_EQ(libraryLists.shownTracks.size(), 9u);
    player.ClearRecords();
    NextTrack();
    ASSERT_EQ(player.starts.size(), 1u);
    // The current track is a2 at index 1, so the old list leads to a3. In the new scan a0 has
    // moved everything up by one, and index 2 would be a2 again.
    EXPECT_EQ(player.starts[0].path, Path("A/a3.mp3"));
    EXPECT_EQ(playPosition.currentIndex, 2); // in the old list, where a3 is the third
    EXPECT_EQ(libraryLists.playList.size(), 8u);

    player.ClearRecords();
    PlayFromList(0);
    ASSERT_EQ(player.starts.size(), 1u);
    EXPECT_EQ(player.starts[0].path, Path("A/a0.mp3"));
    EXPECT_EQ(libraryLists.playList.Generation(), libraryLists.scanTracks.Generation());
    // Equal data pointers show that the text itself is shared. Row 8 exists only in the new list
    // of nine tracks.
    EXPECT_EQ(libraryLists.playList[8].data(), libraryLists.shownTracks[8].data()); // one list, shared
    EXPECT_EQ(libraryLists.albumList.Generation(), libraryLists.albumFolders.Generation());
    ExpectInvariant();
}

TEST_F(PlayOrder, PlayFromAlbumTracksStepsInsideTheAlbum)
{
    settings.alwaysLoadAlbumPic = 0;
    PlaceAt(3);
    // Album B begins at 3, so row 2 is playList entry 5.
    PlayFromAlbumTracks(2);
    EXPECT_EQ(playPosition.currentIndex, 5);
    EXPECT_EQ(playPosition.currentRow, 2);
    ExpectInvariant();
    ASSERT_EQ(player.starts.size(), 1u);
    EXPECT_FALSE(player.starts[0].paused);
    EXPECT_TRUE(player.artLoads.empty());

    settings.alwaysLoadAlbumPic = 1;
    player.paused = true;
    PlaceAt(5);
    PlayFromAlbumTracks(0);
    EXPECT_EQ(playPosition.currentIndex, 3);
    ASSERT_EQ(player.starts.size(), 1u);
    // A tap on a row starts playing even if the player was paused, whereas NextTrack keeps the
    // pause.
    EXPECT_FALSE(player.starts[0].paused);
    EXPECT_EQ(player.artLoads.size(), 1u);

    player.ClearRecords();
    // Album B has rows 0 to 2, so 3 is the first row past its end.
    PlayFromAlbumTracks(3);
    PlayFromAlbumTracks(-1);
    EXPECT_TRUE(player.starts.empty());
}

TEST_F(PlayOrder, PlayFromBrowsedAlbum)
{
    settings.alwaysLoadAlbumPic = 0;
    // The browser shows the playing album: a step by rows.
    PlaceAt(3);
    // The album in the browser's centre and the playing one are the same here, so neither art nor
    // album tracks need loading again.
    playPosition.playingAlbumIndex = 1;
    player.centreAlbum = 1;
    PlayFromBrowsedAlbum(2, Path("B/b3.mp3"));
    EXPECT_EQ(playPosition.currentIndex, 5);
    EXPECT_TRUE(player.artLoads.empty());
    EXPECT_TRUE(player.rebuilds.empty());

    // Another album further on: steps forward to the path.
    PlaceAt(4);
    player.centreAlbum = 2;
    // The row is the one within album C, and the path is what leads to entry 7. The playing album
    // index then becomes that of the centre album.
    PlayFromBrowsedAlbum(1, Path("C/c2.mp3"));
    EXPECT_EQ(playPosition.currentIndex, 7);
    EXPECT_EQ(playPosition.playingAlbumIndex, 2);
    EXPECT_EQ(player.artLoads, (std::vector<WideString> { Path("C") }));
    EXPECT_EQ(player.rebuilds.size(), 1u);
    ExpectInvariant();

    // And back.
    player.ClearRecords();
    player.centreAlbum = 0;
    PlayFromBrowsedAlbum(0, Path("A/a1.mp3"));
    EXPECT_EQ(playPosition.currentIndex, 0);
    EXPECT_EQ(playPosition.playingAlbumIndex, 0);
    ExpectInvariant();

    // A path playList does not hold moves nothing.
    player.ClearRecords();
    player.centreAlbum = 2;
    PlayFromBrowsedAlbum(0, Path("Z/none.mp3"));
    EXPECT_TRUE(player.starts.empty());
    // The position is still the one from the step back, although the browser's centre has changed.
    EXPECT_EQ(playPosition.currentIndex, 0);
}

TEST_F(PlayOrder, ResumeLastTrack)
{
    // As at start-up: scanned, nothing adopted yet.
    libraryLists.playList.clear();
    libraryLists.albumList.clear();
    libraryLists.playListRoot.clear();
    ResetPlayPosition();
    viewMode = MusicList;

    settings.lastMusic = Path("B/b2.mp3");
    settings.lastDuration = 95;
    settings.lastPaused = 1;
    ResumeLastTrack();
    ASSERT_EQ(player.starts.size(), 1u);
    EXPECT_EQ(player.starts[0].path, Path("B/b2.mp3"));
    // A move starts its track at 0, but resuming hands over the saved second and the saved pause.
    EXPECT_EQ(player.starts[0].seconds, 95);
    EXPECT_TRUE(player.starts[0].paused);
    EXPECT_EQ(libraryLists.playList, libraryLists.scanTracks);
    EXPECT_EQ(libraryLists.albumList, libraryLists.albumFolders);
    EXPECT_EQ(libraryLists.playListRoot, libraryLists.scanRoot);
    EXPECT_EQ(viewMode, NowPlaying);
    EXPECT_EQ(playPosition.currentIndex, 4);
    EXPECT_EQ(playPosition.currentRow, 1);
    EXPECT_EQ(player.artLoads, (std::vector<WideString> { Path("B") }));
    // The title is the scanned folder followed by the number of its tracks.
    EXPECT_EQ(libraryLists.trackListTitle, libraryLists.scanRoot + u" (8)");
    ExpectInvariant();
}

// The first paint shows the now-playing screen only for a track it can
// play; a saved track outside the library falls back to the track list.
TEST_F(PlayOrder, AStaleLastTrackFallsBackToTheTrackList)
{
    settings.saveLastMusic = 1;
    settings.lastMusic = Path("B/b2.mp3");
    EXPECT_TRUE(LastTrackResumable());
    settings.lastMusic = u"/elsewhere/Music/Album/01 Gone.mp3";
    // The scan does not hold this path, so it cannot be resumed even with saving switched on.
    EXPECT_FALSE(LastTrackResumable());

    // Begins in the now-playing view, so that the change back to the list can be seen.
    viewMode = NowPlaying;
    player.ClearRecords();
    ResumeLastTrack();
    EXPECT_TRUE(player.starts.empty());
    EXPECT_EQ(viewMode, MusicList);
}

TEST_F(PlayOrder, ResumeLastTrackGivesUpAndChangesNothing)
{
    // The file is made after the set-up's scan, so it exists on disk while scanTracks does not
    // hold it. That sets this case apart from the one whose file is gone.
    File(".hidden/x.mp3");
    struct Case {
        const char* name;
        WideString lastMusic;
        uint8_t saveLastMusic;
        bool emptyScan;
    };
    const Case cases[] = {
        { "file gone", Path("B/gone.mp3"), 1, false },
        { "not in the scan", Path(".hidden/x.mp3"), 1, false },
        { "a folder", Path("B"), 1, false },
        { "nothing saved", u"", 1, false },
        { "saving off", Path("B/b2.mp3"), 0, false },
        { "empty scan", Path("B/b2.mp3"), 1, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A made-up old list serves as a marker: adopting the scan would replace it, so finding it
        // afterwards proves that nothing was adopted.
        libraryLists.playList = { u"/old/track.mp3" };
        libraryLists.albumList = { u"/old" };
        libraryLists.playListRoot.clear();
        ResetPlayPosition();
        // Nothing fills scanTracks again within the loop, so the case that empties it has to stand
        // last in the table.
        if (c.emptyScan)
            libraryLists.scanTracks.clear();
        settings.lastMusic = c.lastMusic;
        settings.saveLastMusic = c.saveLastMusic;
        viewMode = MusicList;
        player.ClearRecords();
        ResumeLastTrack();
        EXPECT_TRUE(player.starts.empty());
        EXPECT_EQ(libraryLists.playList, (PathList { u"/old/track.mp3" }));
        EXPECT_EQ(playPosition.currentIndex, 0);
        EXPECT_EQ(viewMode, MusicList);
        EXPECT_TRUE(libraryLists.playListRoot.empty());
    }
}

namespace {

// What the end of a track would start is known beforehand, without any
// move, and is what the move then starts: the ground gapless playback
// stands on.
TEST_F(PlayOrder, TheUpcomingTrackIsWhatTheNextMoveStarts)
{
    for (uint8_t shuffle : { 0, 1 }) {
        for (uint8_t repeat : { 0, 1 }) {
            for (int32_t index = 0; index < 8; ++index) {
                SCOPED_TRACE(
                    testing::Message() << "shuffle " << int(shuffle) << " repeat " << int(repeat) << " from " << index);
                settings.playShuffle = shuffle;
                settings.repeatAlbum = repeat;
                // Gives the rounds different seeds, so that the shuffle is not tried with one draw
                // only.
                clock.now = uint32_t(index) * 7919 + repeat * 104729;
                PlaceAt(index);
                // Copies taken before asking, to show that looking ahead changes neither the
                // current track nor its album.
                const WideString before = playPosition.currentTrack;
                const PathList album = playPosition.albumTracks;
                const WideString upcoming = UpcomingTrack();
                // There is an answer even at the last track, because the order wraps: from 7
                // without shuffle or repeat it is track 0.
                EXPECT_FALSE(upcoming.empty());
                EXPECT_EQ(UpcomingTrack(), upcoming); // asking again draws nothing new
                EXPECT_EQ(playPosition.currentTrack, before);
                EXPECT_EQ(playPosition.albumTracks, album);
                EXPECT_TRUE(player.starts.empty());
                EXPECT_TRUE(player.artLoads.empty());
                EXPECT_TRUE(player.rebuilds.empty());

                clock.now += 12345; // a shuffle draw made ahead stands
                if (shuffle)
                    ShuffleTrack();
                else
                    NextTrack();
                ASSERT_EQ(player.starts.size(), 1u);
                // The path promised beforehand must be the one started, with or without shuffle
                // and repeat.
                EXPECT_EQ(player.starts[0].path, upcoming);
            }
        }
    }
}

TEST_F(PlayOrder, NoUpcomingTrackWithoutAPlayList)
{
    libraryLists.playList.clear();
    ResetPlayPosition();
    // An empty path is the answer when nothing can follow.
    EXPECT_TRUE(UpcomingTrack().empty());
}

} // namespace
