/*
 * Tests loading, repairing and saving the settings against a registry kept as a text file in a
 * temporary folder. A typical test calls LoadSettings so that the key and its defaults exist,
 * changes a raw value with Store or Delete, and calls Restart to load again as a new start would.
 * It then checks two things that may differ: the value in the global settings record and the bytes
 * left in the registry. Run state, registry choice and music folder are global too, so the fixture
 * sets them up and puts them back around each test.
 */
#include "settings/SettingsStore.h"
#include "TestFolder.h"
#include "app/RunState.h"
#include "library/PlayPosition.h"
#include "platform/registry/Registry.h"
#include "platform/storage/Storage.h"
#include "player/PlaybackState.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>

using namespace kiv;

namespace {

// The settings tested here live directly under this key, except the time format, which comes from
// a sibling key.
constexpr char16_t kKey[] = u"Software\\Norvel\\KIV";

class SettingsStoreTest : public ::testing::Test {
protected:
    // The music folder override gives LastFolder a default the tests can predict.
    void SetUp() override
    {
        ResetRunState();
        UseFileRegistry(folder / "config");
        SetMusicFolderOverride(folder.Wide("Music"));
    }
    // Runs before the folder member is destroyed, so the registry has moved off the file by the
    // time its folder is removed.
    void TearDown() override
    {
        SetMusicFolderOverride(u"");
        UseSimRegistry();
        ResetRunState();
    }
    // A start: the registry reads its file again, the record starts over.
    void Restart()
    {
        UseFileRegistry(folder / "config");
        // Without a fresh record, a value that failed to load would still hold what the previous
        // load put there.
        settings = Settings();
        LoadSettings();
    }
    // Flags are typed REG_DWORD even when they hold a single byte, so the type check covers them
    // as well. The checks are EXPECT because ASSERT can't be used in a function that returns a
    // value.
    std::vector<uint8_t> Stored(WideView name)
    {
        uint32_t type = 0;
        std::vector<uint8_t> data;
        EXPECT_TRUE(RegReadValue(HKEY_CURRENT_USER, kKey, name, &type, &data)) << Utf8(name);
        EXPECT_EQ(type, name == u"LastFolder" || name == u"LastMusic" ? REG_SZ : REG_DWORD) << Utf8(name);
        return data;
    }
    void Store(WideView name, std::vector<uint8_t> data, uint32_t type = REG_DWORD)
    {
        ASSERT_TRUE(RegWriteValue(HKEY_CURRENT_USER, kKey, name, type, data));
    }
    // The key must exist already, so call LoadSettings first. The flush matters because Restart
    // reads the file again and the deletion has to be in it.
    void Delete(WideView name)
    {
        HKEY key = 0;
        ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kKey, &key), ERROR_SUCCESS);
        ASSERT_EQ(RegDeleteValue(key, name), ERROR_SUCCESS);
        RegFlushKey(key);
        RegCloseKey(key);
    }
    std::string UserFile() { return folder.Read("config/user.reg"); }

    TestFolder folder;
};

// The registry's text form: two bytes per character, low byte first, then a two-byte terminator.
std::vector<uint8_t> Text(WideView text)
{
    std::vector<uint8_t> data;
    for (char16_t c : text)
        data.insert(data.end(), { uint8_t(c), uint8_t(c >> 8) });
    data.insert(data.end(), { 0, 0 });
    return data;
}

} // namespace

TEST_F(SettingsStoreTest, FirstRunWritesEveryDefaultInOrderButDebugOn)
{
    LoadSettings();
    // The order of the lines is part of the check. Numbers take four bytes and appear as dword,
    // 0x50 being volume 80; flags take one byte and appear as hex(4), 0x19 being 25. DebugOn is
    // absent.
    const std::string expected = "Windows Registry Editor Version 5.00\n"
                                 "\n[HKEY_CURRENT_USER\\Software]\n"
                                 "\n[HKEY_CURRENT_USER\\Software\\Norvel]\n"
                                 "\n[HKEY_CURRENT_USER\\Software\\Norvel\\KIV]\n"
                                 "\"LastFolder\"=\""
        + folder / "Music"
        + "\"\n"
          "\"LastMusic\"=\"\"\n"
          "\"MusicVolume\"=dword:00000050\n"
          "\"OffLCD\"=hex(4):19\n"
          "\"ACOffLCD\"=hex(4):00\n"
          "\"RepeatAlbum\"=hex(4):00\n"
          "\"PlayShuffle\"=hex(4):00\n"
          "\"AlwaysLoadAlbumPic\"=hex(4):01\n"
          "\"SaveLastMusic\"=hex(4):01\n"
          "\"LastPaused\"=hex(4):00\n"
          "\"LastDuration\"=dword:00000000\n"
          "\"SafeMode\"=hex(4):00\n"
          "\"ResumeAfterCall\"=hex(4):01\n"
          "\"FullScreenAlbum\"=hex(4):01\n";
    EXPECT_EQ(UserFile(), expected);
    EXPECT_EQ(settings.lastFolder, folder.Wide("Music"));
    EXPECT_EQ(settings.timeFormat, u"H':'mm");

    // The next start reads the same values back.
    Restart();
    EXPECT_EQ(settings.lastFolder, folder.Wide("Music"));
    EXPECT_EQ(settings.musicVolume, 80);
    EXPECT_EQ(settings.offLcd, 25);
    EXPECT_EQ(settings.fullScreenAlbum, 1);
    // An identical file shows that a start with all values present changes nothing.
    EXPECT_EQ(UserFile(), expected);
}

TEST_F(SettingsStoreTest, AMissingValueIsRepairedInItsOwnFormat)
{
    LoadSettings();
    // A flag comes back as one byte and a number as four, low byte first, the same widths a first
    // run writes.
    struct Case {
        const char16_t* name;
        std::vector<uint8_t> repaired;
    } cases[] = {
        { u"OffLCD", { 25 } },
        { u"ACOffLCD", { 0 } },
        { u"RepeatAlbum", { 0 } },
        { u"AlwaysLoadAlbumPic", { 1 } },
        { u"SafeMode", { 0 } },
        { u"FullScreenAlbum", { 1 } },
        { u"MusicVolume", { 80, 0, 0, 0 } },
        { u"LastDuration", { 0, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        Delete(c.name);
        Restart();
        EXPECT_EQ(Stored(c.name), c.repaired) << Utf8(c.name);
    }
    // Neither the debug switch nor the paths are written back.
    Delete(u"LastMusic");
    // A missing LastMusic stays missing after a start, unlike the values in the table.
    Restart();
    uint32_t type = 0;
    std::vector<uint8_t> data;
    EXPECT_FALSE(RegReadValue(HKEY_CURRENT_USER, kKey, u"LastMusic", &type, &data));
    EXPECT_FALSE(RegReadValue(HKEY_CURRENT_USER, kKey, u"DebugOn", &type, &data));
}

TEST_F(SettingsStoreTest, ALoudVolumePlaysAtFullAndStaysStored)
{
    // The limits of 0 and 100 apply to the record only; the stored 150 is left alone because it
    // was readable, just out of range.
    LoadSettings();
    Store(u"MusicVolume", { 150, 0, 0, 0 });
    Restart();
    EXPECT_EQ(settings.musicVolume, 100);
    EXPECT_EQ(Stored(u"MusicVolume"), (std::vector<uint8_t> { 150, 0, 0, 0 }));
    Store(u"MusicVolume", { 0xFB, 0xFF, 0xFF, 0xFF }); // -5
    Restart();
    EXPECT_EQ(settings.musicVolume, 0);
}

// The limit is 259 characters plus the terminator, 520 bytes. The last case also has 520 bytes but
// no terminator, so the size alone does not decide. A rejected folder is replaced only in the
// record, and its stored bytes stay as they were.
TEST_F(SettingsStoreTest, LastFolderFallsBackToTheCardWhenEmptyOrTooLong)
{
    LoadSettings();
    struct Case {
        const char* why;
        std::vector<uint8_t> data;
        WideString expected;
    } cases[] = {
        { "a real folder", Text(u"/srv/music"), u"/srv/music" },
        { "only the terminator", { 0, 0 }, folder.Wide("Music") },
        { "259 characters", Text(WideString(259, u'a')), WideString(259, u'a') },
        { "260 characters", Text(WideString(260, u'a')), folder.Wide("Music") },
        { "260 without terminator", std::vector<uint8_t>(520, 'a'), folder.Wide("Music") },
    };
    for (const Case& c : cases) {
        Store(u"LastFolder", c.data, REG_SZ);
        Restart();
        EXPECT_EQ(settings.lastFolder, c.expected) << c.why;
        EXPECT_EQ(Stored(u"LastFolder"), c.data) << c.why;
    }
}

TEST_F(SettingsStoreTest, TimeFormatComesFromTheSiblingKey)
{
    LoadSettings();
    EXPECT_EQ(settings.timeFormat, u"H':'mm");
    const char16_t sibling[] = u"Software\\Norvel\\Mirra";
    // Up to 33 characters are accepted; one more and the whole text is dropped for the default
    // rather than cut.
    struct Case {
        WideString stored;
        WideString expected;
    } cases[] = {
        { u"hh:mm tt", u"hh:mm tt" },
        { WideString(33, u'H'), WideString(33, u'H') },
        { WideString(34, u'H'), u"H':'mm" },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(RegWriteText(HKEY_CURRENT_USER, sibling, u"TimeFormat", c.stored));
        Restart();
        EXPECT_EQ(settings.timeFormat, c.expected) << Utf8(c.stored);
    }
    // The sibling key is only read, never made.
    HKEY key = 0;
    RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Norvel", &key);
    // The test made this key itself in the loop above, so it has to go before the next start can
    // show that loading does not create it.
    RegDeleteKey(key, u"Mirra");
    RegCloseKey(key);
    Restart();
    EXPECT_EQ(settings.timeFormat, u"H':'mm");
    EXPECT_NE(RegOpenKeyEx(HKEY_CURRENT_USER, sibling, &key), ERROR_SUCCESS);
}

// SaveNumber writes flags as four bytes while a first run writes one, so loading has to accept
// both widths. The wide form is kept as it is, not narrowed on the next start.
TEST_F(SettingsStoreTest, FourByteTogglesSurviveARestart)
{
    LoadSettings();
    EXPECT_EQ(SaveNumber(u"RepeatAlbum", 1), ERROR_SUCCESS);
    EXPECT_EQ(SaveNumber(u"PlayShuffle", 1), ERROR_SUCCESS);
    Restart();
    EXPECT_EQ(settings.repeatAlbum, 1);
    EXPECT_EQ(settings.playShuffle, 1);
    EXPECT_EQ(Stored(u"RepeatAlbum"), (std::vector<uint8_t> { 1, 0, 0, 0 }));
    // A two-byte flag fits no reading and is repaired.
    Store(u"SafeMode", { 1, 0 });
    Restart();
    EXPECT_EQ(settings.safeMode, 0);
    EXPECT_EQ(Stored(u"SafeMode"), std::vector<uint8_t> { 0 });
}

TEST_F(SettingsStoreTest, AShortNumberOverwritesOnlyItsBytes)
{
    LoadSettings();
    // The single byte replaces the lowest byte of the default 80 and the upper three stay zero,
    // giving 40.
    Store(u"MusicVolume", { 40 });
    Restart();
    EXPECT_EQ(settings.musicVolume, 40);
    // Five bytes are more than the number holds, so none of them is used and the default is
    // written back at full width.
    Store(u"MusicVolume", { 1, 2, 3, 4, 5 });
    Restart();
    EXPECT_EQ(settings.musicVolume, 80);
    EXPECT_EQ(Stored(u"MusicVolume"), (std::vector<uint8_t> { 80, 0, 0, 0 }));
}

TEST_F(SettingsStoreTest, ACorruptFileIsSetAsideAndTheDefaultsStand)
{
    // The file breaks off inside its last line. The two values before it are intact, volume 30 and
    // repeat on, yet they are not used either: a damaged file is rejected as a whole.
    const std::string corrupt = "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\Software\\Norvel\\KIV]\n"
                                "\"MusicVolume\"=dword:0000001e\n\"RepeatAlbum\"=hex(4):01\n\"Playsh";
    folder.Write("config/user.reg", corrupt);
    Restart();
    EXPECT_EQ(settings.musicVolume, 80);
    EXPECT_EQ(settings.repeatAlbum, 0);
    EXPECT_EQ(folder.Read("config/user.reg.bad"), corrupt);
    // After the damaged file was moved to the .bad name, a new one with the defaults took its
    // place.
    EXPECT_NE(UserFile().find("\"MusicVolume\"=dword:00000050"), std::string::npos);
}

TEST_F(SettingsStoreTest, AnUnavailableStoreKeepsDefaultsAndWritesNothing)
{
    // A directory in the place of the file can be neither read nor overwritten as one, whatever
    // rights the test runs with.
    std::filesystem::create_directories(folder / "config/user.reg");
    Restart();
    EXPECT_EQ(settings.lastFolder, folder.Wide("Music"));
    EXPECT_EQ(settings.timeFormat, u"H':'mm");
    EXPECT_EQ(settings.musicVolume, 80);
    // The failure is reported to the caller, while loading just goes on with the defaults.
    EXPECT_EQ(SaveNumber(u"MusicVolume", 10), ERROR_ACCESS_DENIED);
}

TEST_F(SettingsStoreTest, WritersStoreAndFlushAtOnce)
{
    LoadSettings();
    SaveLastFolder(u"/music/Jazz");
    SaveCurrentTitle(u"So What");
    SaveCurrentAlbum(u"");
    // One call stores three values: the path, the paused flag as one byte, and the position, where
    // 61 is 0x3d. It updates the record as well, so no reload is needed to see the new path.
    SaveLastTrack(u"/music/Jazz/01.mp3", true, 61);
    EXPECT_EQ(settings.lastMusic, u"/music/Jazz/01.mp3");

    const std::string file = UserFile(); // flushed: no close or restart needed
    EXPECT_NE(file.find("\"LastFolder\"=\"/music/Jazz\"\n"), std::string::npos);
    EXPECT_NE(file.find("\"CurrentTitle\"=\"So What\"\n"), std::string::npos);
    EXPECT_NE(file.find("\"CurrentAlbum\"=\"\"\n"), std::string::npos);
    EXPECT_NE(file.find("\"LastMusic\"=\"/music/Jazz/01.mp3\"\n"), std::string::npos);
    EXPECT_NE(file.find("\"LastPaused\"=hex(4):01\n"), std::string::npos);
    EXPECT_NE(file.find("\"LastDuration\"=dword:0000003d\n"), std::string::npos);

    // An empty path is stored like any other and clears the last track; the position is still
    // saved along with it.
    SaveLastTrack(u"", false, 5);
    EXPECT_EQ(settings.lastMusic, u"");
    Restart();
    EXPECT_EQ(settings.lastMusic, u"");
    EXPECT_EQ(settings.lastDuration, 5);
    EXPECT_EQ(settings.lastFolder, u"/music/Jazz");
}

// The default of 1252 lives only in the record. A stored value is used when present: E3 04 read
// low byte first is 0x04E3, or 1251.
TEST_F(SettingsStoreTest, TheCodePageIsReadAndNeverWritten)
{
    LoadSettings();
    EXPECT_EQ(settings.ansiCodePage, 1252);
    uint32_t type = 0;
    std::vector<uint8_t> data;
    EXPECT_FALSE(RegReadValue(HKEY_CURRENT_USER, kKey, u"AnsiCodePage", &type, &data));
    Store(u"AnsiCodePage", { 0xE3, 0x04, 0, 0 }); // 1251
    Restart();
    EXPECT_EQ(settings.ansiCodePage, 1251);
}
