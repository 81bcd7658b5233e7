/*
 * Checks which folder counts as the storage card, how the media library files are put aside and
 * brought back, and what the file move and music folder lookups underneath do. The fixture points
 * the data and music folders into a temporary folder and sets up the registry anew around each
 * test, so a profile written by one test does not steer the next. Hiding renames .mlb to .bak and
 * restoring reverses it, on the device and on the card.
 */
#include "player/LibraryFiles.h"
#include "platform/registry/Registry.h"
#include "platform/storage/Storage.h"
#include "settings/StorageCard.h"
#include "settings/TestFolder.h"

#include <gtest/gtest.h>

using namespace kiv;

namespace {

class LibraryFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseSimRegistry();
        SetAppDataFolderOverride(folder.Wide("data"));
        SetMusicFolderOverride(folder.Wide("Music"));
    }
    void TearDown() override
    {
        SetAppDataFolderOverride(u"");
        SetMusicFolderOverride(u"");
        UseSimRegistry();
    }
    // The value is the card's mount folder as the finder reads it, with or without a leading
    // slash.
    void SetProfile(WideView profile, WideView value)
    {
        ASSERT_TRUE(RegWriteText(HKEY_LOCAL_MACHINE,
            WideString(u"System\\StorageManager\\Profiles\\") + WideString(profile), u"Folder", value));
    }
    TestFolder folder;
    // Relative to the test folder and without extension, since the tests add .mlb or .bak.
    const std::string device = "data/Microsoft/Media Player/XMEMediaLibrary";
};

} // namespace

TEST_F(LibraryFilesTest, StorageCardFolderComesFromTheProfilesThenTheMusicFolder)
{
    EXPECT_EQ(FindStorageCardFolder(), folder.Wide("Music"));
    SetProfile(u"SDMMC", u"mnt/card");
    // The missing leading slash is added: mnt/card becomes /mnt/card.
    EXPECT_EQ(FindStorageCardFolder(), u"/mnt/card");
    SetProfile(u"SDMemory", u"/Storage Card");
    // SDMMC is still set here, so this also shows that SDMemory goes first.
    EXPECT_EQ(FindStorageCardFolder(), u"/Storage Card");
    SetProfile(u"SDMemory", u"");
    // An empty Folder counts as none, and the search goes on to SDMMC.
    EXPECT_EQ(FindStorageCardFolder(), u"/mnt/card");
}

TEST_F(LibraryFilesTest, HidesAndRestoresBothLibraries)
{
    folder.Write(device + ".mlb", "device");
    folder.Write("card/MSMETADATA/XMEMediaLibrary.mlb", "card");
    // substr(1) drops the leading slash, which the finder puts back.
    SetProfile(u"SDMemory", Wide(folder.Path().substr(1) + "/card"));

    HideMediaLibrary();
    EXPECT_FALSE(folder.Exists(device + ".mlb"));
    EXPECT_EQ(folder.Read(device + ".bak"), "device");
    EXPECT_EQ(folder.Read("card/MSMETADATA/XMEMediaLibrary.bak"), "card");

    RestoreMediaLibrary();
    EXPECT_EQ(folder.Read(device + ".mlb"), "device");
    EXPECT_FALSE(folder.Exists(device + ".bak"));
    EXPECT_EQ(folder.Read("card/MSMETADATA/XMEMediaLibrary.mlb"), "card");
}

TEST_F(LibraryFilesTest, WithoutACardOnlyTheDeviceFileMoves)
{
    folder.Write(device + ".mlb", "device");
    // With no profile set the card folder falls back to Music, where hiding must not create a
    // metadata folder.
    HideMediaLibrary();
    EXPECT_TRUE(folder.Exists(device + ".bak"));
    EXPECT_FALSE(folder.Exists("Music/MSMETADATA"));
}

TEST_F(LibraryFilesTest, ANewLibraryFileIsNeverReplaced)
{
    folder.Write(device + ".mlb", "old");
    HideMediaLibrary();
    folder.Write(device + ".mlb", "new"); // made by the player meanwhile
    RestoreMediaLibrary();
    EXPECT_EQ(folder.Read(device + ".mlb"), "new");
    // The backup stays too, so neither library is lost when both exist.
    EXPECT_EQ(folder.Read(device + ".bak"), "old");
}

TEST(Storage, MoveFileNeverOverwrites)
{
    TestFolder folder;
    folder.Write("a", "A");
    folder.Write("b", "B");
    EXPECT_FALSE(MoveFile(folder.Wide("a"), folder.Wide("b")));
    EXPECT_EQ(folder.Read("b"), "B");
    EXPECT_TRUE(MoveFile(folder.Wide("a"), folder.Wide("c")));
    EXPECT_EQ(folder.Read("c"), "A");
    // The source was moved to c above, so a missing source gives false.
    EXPECT_FALSE(MoveFile(folder.Wide("a"), folder.Wide("d")));
}

TEST(Storage, MusicFolderPrefersXdgThenHome)
{
    TestFolder folder;
    SetRemovableMediaRoots({ folder / "media" });
    // Copied into a string, because the setenv below may invalidate the pointer from getenv.
    std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
    setenv("HOME", folder.Path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    unsetenv("XDG_MUSIC_DIR");
    EXPECT_EQ(GetMusicFolder(), folder.Wide("Music"));
    folder.Write("config/user-dirs.dirs", "# comment\nXDG_MUSIC_DIR=\"$HOME/Musik\"\n");
    // $HOME inside the quoted value is expanded to the folder set above.
    EXPECT_EQ(GetMusicFolder(), folder.Wide("Musik"));
    folder.Write("config/user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/\"\n"); // disabled
    EXPECT_EQ(GetMusicFolder(), folder.Wide("Music"));
    // A folder in the media root that is no mount of its own is not a card.
    folder.Write("media/stick/a.mp3", "x");
    EXPECT_EQ(GetMusicFolder(), folder.Wide("Music"));
    setenv("HOME", oldHome.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    ResetRemovableMediaRoots();
}
