/*
 * Builds small folder trees under the fixture's scratch root, scans them and checks what the scan
 * leaves in the shared libraryLists: albums, tracks, counts per album and the title. A scan takes
 * its start from libraryLists.scanRoot, so that is set before the call. Its result stays in lists
 * of its own until AdoptScan() hands it to the play list or a show step hands it to the shown
 * list. The later tests cover the folder browser and the choice of start folders, which work on
 * the same shared lists.
 */
#include "LibraryFixture.h"

#include "library/FolderBrowser.h"
#include "library/ScanLibrary.h"
#include "library/StartFolders.h"
#include "media/FolderPath.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kiv;
using namespace kiv::test;

namespace {

class Scan : public LibraryFixture {
protected:
    // Returns the number of tracks found, not of albums; the two differ as soon as a folder holds
    // more than one track.
    int ScanRoot(const WideString& folder)
    {
        libraryLists.scanRoot = folder;
        return ScanLibrary();
    }
};

} // namespace

TEST_F(Scan, FolderWithTrackAndSubfolderGivesTwoAlbums)
{
    File("F/b.mp3");
    File("F/x/a.wav");
    EXPECT_EQ(ScanRoot(Path("F")), 2);
    EXPECT_EQ(libraryLists.albumFolders, (PathList { Path("F"), Path("F/x") }));
    EXPECT_EQ(libraryLists.scanTracks, (PathList { Path("F/b.mp3"), Path("F/x/a.wav") }));
    EXPECT_EQ(libraryLists.albumTrackCounts, (std::vector<int> { 1, 1 }));
    EXPECT_EQ(libraryLists.trackListTitle, Path("F") + u" (2)");
}

TEST_F(Scan, AlbumsAndTracksSortedWithoutCase)
{
    for (const char* name : { "Cherry/2.mp3", "Cherry/10.MP3", "banana/x.wma", "Apple/Song.wav", "Apple/a.mp2",
             "Disc 2/a.mp3", "Disc/a.mp3", "Apple/cover.jpg", "Apple/notes.txt" })
        File(name);
    // Nine files, but cover.jpg and notes.txt are no tracks.
    EXPECT_EQ(ScanRoot(Path()), 7);
    EXPECT_EQ(libraryLists.albumFolders,
        (PathList { Path("Apple"), Path("banana"), Path("Cherry"), Path("Disc"), Path("Disc 2") }));
    // Tracks follow the order of their albums. Sorted by whole path, "Disc 2/a.mp3" would come
    // before "Disc/a.mp3", since a space is lower than "/". Within an album names compare
    // character by character, so 10.MP3 precedes 2.mp3.
    EXPECT_EQ(libraryLists.scanTracks,
        (PathList { Path("Apple/a.mp2"), Path("Apple/Song.wav"), Path("banana/x.wma"), Path("Cherry/10.MP3"),
            Path("Cherry/2.mp3"), Path("Disc/a.mp3"), Path("Disc 2/a.mp3") }));
    // Runs parallel to albumFolders and adds up to the seven tracks, so an album's first track is
    // found by summing the counts before it.
    EXPECT_EQ(libraryLists.albumTrackCounts, (std::vector<int> { 2, 1, 2, 1, 1 }));
}

TEST_F(Scan, OnlySubfoldersIsNoAlbumAndHiddenFoldersAreSkipped)
{
    File("Artist/One/a.mp3");
    File("Artist/.hidden/b.mp3");
    File("Artist/.hidden/deeper/c.mp3");
    File("Artist/Two/.d.mp3"); // a hidden file with a track name still counts
    File("Other/song.m3u");
    File("Other/song.jpg");
    File("Other/mp3");
    // Artist holds only folders and Other holds no track: "mp3" without a dot is a name, not an
    // extension.
    EXPECT_EQ(ScanRoot(Path()), 2);
    EXPECT_EQ(libraryLists.albumFolders, (PathList { Path("Artist/One"), Path("Artist/Two") }));
}

TEST_F(Scan, EmptyCardAndMissingRootGiveNothing)
{
    EXPECT_EQ(ScanRoot(Path()), 0);
    EXPECT_TRUE(libraryLists.scanTracks.empty());
    EXPECT_TRUE(libraryLists.albumFolders.empty());
    EXPECT_EQ(libraryLists.trackListTitle, Path() + u" (0)");
    ShowScanAsList();
    EXPECT_TRUE(libraryLists.shownTracks.empty());

    // A root that is missing, empty or a plain file counts as zero tracks, the same answer as an
    // empty folder, so the result does not tell these apart.
    EXPECT_EQ(ScanRoot(Path("missing")), 0);
    EXPECT_EQ(ScanRoot(u""), 0);
    File("file.mp3");
    EXPECT_EQ(ScanRoot(Path("file.mp3")), 0);
}

TEST_F(Scan, LinkLoopsAndLinksToSeenFoldersAreWalkedOnce)
{
    File("lib/A/a.mp3");
    File("lib/A/deep/d.mp3");
    Link("lib/A/deep/up", root / "lib"); // to an ancestor on the walk
    Link("lib/A/self", "."); // to itself
    Link("lib/B", root / "lib/A"); // a second name for a folder seen
    File("elsewhere/e.mp3");
    Link("lib/C", root / "elsewhere"); // a link to a folder not seen yet is walked
    Link("lib/broken", root / "nothing"); // leads nowhere
    Folder("lib/ring1");
    Link("lib/ring1/next", root / "lib/ring2");
    Folder("lib/ring2");
    Link("lib/ring2/next", root / "lib/ring1");

    // The three tracks are a.mp3, d.mp3 and e.mp3. The rings hold none; they are there to show
    // that the walk comes to an end when two folders link to each other.
    EXPECT_EQ(ScanRoot(Path("lib")), 3);
    ASSERT_EQ(libraryLists.albumFolders.size(), 3u);
    // A and B name one folder: whichever name the walk met first is kept.
    EXPECT_TRUE(libraryLists.albumFolders[0] == Path("lib/A") || libraryLists.albumFolders[0] == Path("lib/B"));
    // deep is reached through the name that was kept, so its parent is A or B accordingly.
    EXPECT_EQ(ParentFolder(libraryLists.albumFolders[1]), libraryLists.albumFolders[0]);
    EXPECT_EQ(libraryLists.albumFolders[2], Path("lib/C"));
}

TEST_F(Scan, RootNamesChildrenWithOneSeparator)
{
    // Scanning "/" itself would walk the machine; the walk's names come from
    // the same rule the root uses.
    EXPECT_EQ(ChildPath(u"/", u"music"), u"/music");
    EXPECT_EQ(SearchPattern(u"/"), u"/*");
    File("a/t.mp3");
    EXPECT_EQ(ScanRoot(Path() + u"/"), 1);
    EXPECT_EQ(libraryLists.scanTracks, (PathList { Path("a/t.mp3") }));
}

TEST_F(Scan, PathsTooLongOrNotUtf8AreSkippedNotCut)
{
    // root + "/" + folder + "/" + name: make the name end exactly at 259 and
    // one beyond.
    const std::string folder = "long";
    // The length of everything before the file name, with the separator. If it is 40 and the limit
    // 259, the name that fits has 219 characters and the other 220, extension included.
    const size_t base = Path(folder).size() + 1;
    // The lengths below are unsigned subtractions; with a very long scratch path they would wrap
    // round to huge values.
    ASSERT_LT(base + 10, MaxPathLength);
    const std::string fits = std::string(MaxPathLength - base - 4, 'f') + ".mp3";
    const std::string tooLong = std::string(MaxPathLength - base - 3, 'g') + ".mp3";
    File(folder + "/" + fits);
    File(folder + "/" + tooLong);
    // A lone 0xE9 byte followed by "." is not valid UTF-8, so this name cannot become a WideString
    // path.
    File("latin/caf\xE9.mp3");
    File("latin/ok.mp3");
    // A folder whose own path is one character over the limit. It must be passed over without
    // ending the scan of its neighbours.
    Folder(folder + "/" + std::string(MaxPathLength - base + 1, 'd'));
    EXPECT_EQ(ScanRoot(Path()), 2);
    ASSERT_EQ(libraryLists.scanTracks.size(), 2u);
    EXPECT_EQ(libraryLists.scanTracks[0], Path("latin/ok.mp3"));
    EXPECT_EQ(libraryLists.scanTracks[1], Path(folder + "/" + fits));
    EXPECT_EQ(libraryLists.scanTracks[1].size(), MaxPathLength);

    PathList listed;
    // The listing of a single folder keeps the same limit as the walk, so both agree on which
    // tracks exist.
    EXPECT_EQ(ListTrackFiles(Path(folder), listed), 1);
    EXPECT_EQ(listed, (PathList { Path(folder + "/" + fits) }));
}

TEST_F(Scan, UnreadableFolderContributesNothing)
{
    File("ok/a.mp3");
    File("locked/b.mp3");
    File("locked/sub/c.mp3");
    // The child below may run as another user, who needs to read and enter the scratch root.
    ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
    // With no permissions at all, neither b.mp3 nor the folder sub below it can be reached.
    ASSERT_EQ(::chmod((root / "locked").c_str(), 0), 0);
    if (::geteuid() != 0) {
        EXPECT_EQ(ScanRoot(Path()), 1);
        EXPECT_EQ(libraryLists.albumFolders, (PathList { Path("ok") }));
        return;
    }
    // Permissions do not bind root: scan as nobody in a child process.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The group is changed first, because a process that has given up root may no longer change
    // it. The child reports through its exit code and leaves by _exit(), so it does not return
    // into the test runner or run the fixture's clean-up on files the parent still uses.
    if (child == 0) {
        bool ok = ::setgid(65534) == 0 && ::setuid(65534) == 0;
        ok = ok && ScanRoot(Path()) == 1 && libraryLists.albumFolders == PathList { Path("ok") };
        ::_exit(ok ? 0 : 1);
    }
    // An exit code of 0 means that both the change of user and the scan went as expected.
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(Scan, ListTrackFilesKeepsFileSystemOrderAndAppends)
{
    File("x/b.mp3");
    File("x/a.wav");
    File("x/c.txt");
    PathList list = { u"keep" };
    EXPECT_EQ(ListTrackFiles(Path("x"), list), 2);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], u"keep");
    PathList tail(list.begin() + 1, list.end());
    // The order of the two new entries depends on the file system, so they are sorted before
    // comparing; "keep" stays in front because the listing only appends.
    std::sort(tail.begin(), tail.end());
    EXPECT_EQ(tail, (PathList { Path("x/a.wav"), Path("x/b.mp3") }));
    EXPECT_EQ(ListTrackFiles(Path("none"), list), 0);
    EXPECT_EQ(ListTrackFiles(u"", list), 0);
}

TEST_F(Scan, ScansAreKeptApartFromThePlayList)
{
    File("one/a.mp3");
    File("two/b.mp3");
    File("two/c.mp3");
    ScanRoot(Path("one"));
    AdoptScan();
    // The second scan replaces the scan's own lists, while playList and albumList still hold what
    // was adopted from "one".
    ScanRoot(Path("two"));
    EXPECT_EQ(libraryLists.playList, (PathList { Path("one/a.mp3") }));
    EXPECT_EQ(libraryLists.albumList, (PathList { Path("one") }));
    AdoptScan();
    EXPECT_EQ(libraryLists.playList, libraryLists.scanTracks);
    EXPECT_EQ(libraryLists.albumList, (PathList { Path("two") }));
}

TEST_F(Scan, ChooseFolderScansAndShows)
{
    File("music/a.mp3");
    struct Events final : LibraryListener {
        int slides = 0, resets = 0, scanned = -1;
        void OnFolderChosen() override { ++slides; }
        void OnTrackListReset() override { ++resets; }
        void OnTrackListScanned(int count) override { scanned = count; }
    } events;
    // The listener list is given a pointer to a local, so it is removed again below before the
    // local goes out of scope.
    libraryListeners.Add(&events);
    libraryLists.browseFolder = Path("music");
    viewMode = FolderBrowser;
    ChooseFolder();
    // The browsed folder became the scan root, and one call covered the scan, the change of view
    // and the filling of the shown list.
    EXPECT_EQ(libraryLists.scanRoot, Path("music"));
    EXPECT_EQ(viewMode, MusicList);
    EXPECT_EQ(libraryLists.shownTracks, (PathList { Path("music/a.mp3") }));
    libraryListeners.Remove(&events);
    EXPECT_EQ(events.slides, 1);
    EXPECT_EQ(events.resets, 1);
    EXPECT_EQ(events.scanned, 1);
}

TEST_F(Scan, FolderEntriesAndSubfolderMarks)
{
    Folder("top/Zeta/inner");
    Folder("top/alpha");
    Folder("top/.hidden/inner");
    File("top/file.mp3");
    Link("top/Linked", root / "top/Zeta");
    Link("top/dangling", root / "nothing");
    libraryLists.browseFolder = Path("top");
    ListFolderEntries();
    // The first entry is the browsed folder in full, the rest are its subfolders as "/name",
    // sorted without case. A link counts when it leads to a folder; files, hidden folders and
    // dangling links are left out.
    EXPECT_EQ(libraryLists.folderEntries, (PathList { Path("top"), u"/alpha", u"/Linked", u"/Zeta" }));
    EXPECT_TRUE(HasSubfolders(Path("top/Zeta")));
    EXPECT_TRUE(HasSubfolders(Path("top/Linked")));
    EXPECT_FALSE(HasSubfolders(Path("top/alpha")));
    Folder("hid/.only");
    EXPECT_FALSE(HasSubfolders(Path("hid")));
    EXPECT_FALSE(HasSubfolders(Path("missing")));
    EXPECT_TRUE(HasSubfolders(u"/WINDOWS")); // taken to have them without looking
    EXPECT_TRUE(HasSubfolders(u"/windows"));

    // An unreadable place still yields its own entry, so the list is not empty.
    libraryLists.browseFolder = Path("missing");
    ListFolderEntries();
    EXPECT_EQ(libraryLists.folderEntries, (PathList { Path("missing") }));
}

TEST_F(Scan, StartFoldersFromLastFolder)
{
    struct Case {
        const char16_t* lastFolder;
        const char16_t* storageCard;
        const char16_t* scanRoot;
        const char16_t* browseFolder;
    };
    // The browse folder is the parent of the scan root. "/media/card/Music/" first loses its last
    // slash, giving "/media/card/Music" and "/media/card". Where cutting leaves nothing, as with
    // "/Music" or an empty root, browsing starts at "/".
    const Case cases[] = {
        { u"/media/card/Music", u"/card", u"/media/card/Music", u"/media/card" },
        { u"/media/card/Music/", u"/card", u"/media/card/Music", u"/media/card" },
        { u"/Music", u"/card", u"/Music", u"/" },
        { u"/", u"/card", u"/", u"/" },
        { u"", u"/card/Music", u"/card/Music", u"/card" },
        { u"Music", u"/card/Music", u"/card/Music", u"/card" }, // no parent to cut to: not a folder
        { u"", u"", u"", u"/" },
    };
    for (const Case& c : cases) {
        settings.lastFolder = c.lastFolder;
        DeriveStartFolders(c.storageCard);
        EXPECT_EQ(libraryLists.scanRoot, c.scanRoot) << Utf8(c.lastFolder);
        EXPECT_EQ(libraryLists.browseFolder, c.browseFolder) << Utf8(c.lastFolder);
        EXPECT_EQ(libraryLists.savedBrowseFolder, libraryLists.browseFolder);
    }
    // 301 characters with the slash, more than a path may have, so the storage card is used
    // instead of a shortened name.
    settings.lastFolder = WideString(300, u'x').insert(0, u"/");
    DeriveStartFolders(u"/card");
    EXPECT_EQ(libraryLists.scanRoot, u"/card");
}

TEST_F(Scan, StartUpScanShowsOnlyWhatItFinds)
{
    // An entry from before the scan must go even when the scan finds nothing.
    libraryLists.shownTracks = { u"stale" };
    libraryLists.scanRoot = Path();
    ScanAtStartUp();
    EXPECT_TRUE(libraryLists.shownTracks.empty());
    File("a/x.mp3");
    ScanAtStartUp();
    EXPECT_EQ(libraryLists.shownTracks, (PathList { Path("a/x.mp3") }));
}
