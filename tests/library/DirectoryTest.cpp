/*
 * Exercises Directory on real folders made below the fixture's temp folder, and ScanLibrary on top
 * of it. A folder is opened, its entries are read with Next, and KindOf settles what the listing
 * leaves open; children open relative to their parent. The scan tests then compare the returned
 * track count with the files present.
 */
#include "LibraryFixture.h"

#include "library/ScanLibrary.h"
#include "platform/files/Directory.h"

#include <map>

using namespace kiv;
using namespace kiv::test;

namespace {

class DirectoryRead : public LibraryFixture { };

} // namespace

TEST_F(DirectoryRead, EntriesWithTheirKindsOnce)
{
    File("d/file.mp3");
    Folder("d/sub");
    Link("d/link", root / "d/sub");
    std::filesystem::create_symlink(root / "d/file.mp3", root / "d/filelink");
    std::filesystem::create_symlink(root / "nothing", root / "d/broken");

    Directory dir;
    ASSERT_TRUE(dir.Open((root / "d").c_str()));
    std::map<std::string, EntryKind> entries;
    std::string_view name;
    EntryKind kind;
    // A name returned twice makes emplace report false, so duplicates fail here.
    while (dir.Next(name, kind))
        EXPECT_TRUE(entries.emplace(std::string(name), kind).second) << name;
    EXPECT_FALSE(dir.Next(name, kind)); // stays at the end
    ASSERT_EQ(entries.size(), 5u); // no "." or ".."
    // The file system may leave the type unknown; the look-up then tells.
    auto kindOf = [&](const char* entry) {
        EntryKind listed = entries.at(entry);
        // A link is looked up as well, because its listed kind says nothing of its target.
        return listed == EntryKind::Unknown || listed == EntryKind::Link ? dir.KindOf(entry) : listed;
    };
    EXPECT_EQ(kindOf("file.mp3"), EntryKind::File);
    EXPECT_EQ(kindOf("sub"), EntryKind::Folder);
    EXPECT_EQ(kindOf("link"), EntryKind::Folder);
    EXPECT_EQ(kindOf("filelink"), EntryKind::File);
    EXPECT_EQ(kindOf("broken"), EntryKind::Unknown);

    Directory viaLink, direct;
    ASSERT_TRUE(viaLink.OpenChild(dir, "link"));
    ASSERT_TRUE(direct.OpenChild(dir, "sub"));
    // Opening follows the link, so one folder reached by two names has one identity.
    EXPECT_EQ(viaLink.Identity(), direct.Identity());
    EXPECT_FALSE(Directory().OpenChild(dir, "file.mp3"));
    EXPECT_FALSE(dir.IsPseudoFileSystem());

    EXPECT_TRUE(IsExistingFile(Path("d/file.mp3")));
    EXPECT_FALSE(IsExistingFile(Path("d/sub")));
    EXPECT_FALSE(IsExistingFile(Path("d/none.mp3")));
    EXPECT_FALSE(IsExistingFile(u""));
}

TEST_F(DirectoryRead, FolderOfManyEntriesReadsInBatches)
{
    // A track lost or read twice where one batch ends and the next begins would change the count.
    for (int i = 0; i < 3000; ++i)
        File("many/" + std::to_string(i) + " a long enough name to fill the buffer.mp3");
    libraryLists.scanRoot = Path("many");
    EXPECT_EQ(ScanLibrary(), 3000);
}

TEST_F(DirectoryRead, KernelFileSystemsAreNotWalked)
{
    Directory proc;
    if (!proc.Open("/proc"))
        GTEST_SKIP() << "no /proc here";
    EXPECT_TRUE(proc.IsPseudoFileSystem());
    // Chosen as the library itself, it yields nothing and ends.
    libraryLists.scanRoot = u"/proc";
    EXPECT_EQ(ScanLibrary(), 0);
}
