/*
 * Runs the registry calls against files in a temporary folder and, in two tests, against the
 * simulated registry. The active registry is shared by the whole process, so the fixture selects
 * one before a test and puts the simulated one back afterwards. A second UseFileRegistry on the
 * same folder stands for a restart: what is read after it has to come from the files. Failed saves
 * show up on a writer thread, so those tests call RegWaitForWrites before judging the result.
 */
#include "platform/registry/Registry.h"
#include "base/Log.h"
#include "settings/TestFolder.h"

#include <gtest/gtest.h>

#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace kiv;

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> b)
{
    return b;
}

// Gives each test a folder of its own. The folder is a member, so it still exists while TearDown
// switches the registry away from it, and is destroyed after that.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { UseFileRegistry(folder.Path()); }
    void TearDown() override
    {
        // A failed ASSERT leaves the test body early but TearDown still runs, so a fault left set
        // is cleared here and cannot reach the next test.
        SetRegistryFlushFault(RegistryFlushFault::None);
        UseSimRegistry();
    }
    TestFolder folder;
};

} // namespace

TEST_F(RegistryTest, KeysOpenCreateAndReportNewness)
{
    HKEY key = 0;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Norvel\\KIV", &key), ERROR_FILE_NOT_FOUND);
    uint32_t disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\Norvel\\KIV", &key, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    RegCloseKey(key);
    // Same path in other letter case: this has to open the key made above, not add a second one.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"software\\NORVEL\\kiv", &key, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(key);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Norvel", &key), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"a\\\\b", &key), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"a\nb", &key), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, ReadsReportSizeAndFailOnSmallBuffers)
{
    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"K", &key), ERROR_SUCCESS);
    const uint8_t four[4] = { 0x50, 0, 0, 0 };
    ASSERT_EQ(RegSetValueEx(key, u"Number", REG_DWORD, four, 4), ERROR_SUCCESS);

    uint8_t one = 0xAA;
    uint32_t size = 1;
    // One byte of room for four: the call fails, and size turns from the room offered into the
    // room needed, so a caller can retry.
    EXPECT_EQ(RegQueryValueEx(key, u"Number", nullptr, &one, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 4u);
    size = 0;
    uint32_t type = 0;
    // A null buffer asks for size and type only, and succeeds even with size 0. The lower-case
    // name shows that value names ignore case too.
    EXPECT_EQ(RegQueryValueEx(key, u"number", &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(type, REG_DWORD);
    uint8_t eight[8] = {};
    size = 8;
    EXPECT_EQ(RegQueryValueEx(key, u"Number", nullptr, eight, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(eight[0], 0x50);
    EXPECT_EQ(RegQueryValueEx(key, u"Missing", nullptr, eight, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueEx(key, u"Number", nullptr, eight, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegDeleteValue(key, u"Number"), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueEx(key, u"Number", nullptr, eight, &size), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
    EXPECT_EQ(RegQueryValueEx(12345, u"Number", nullptr, eight, &size), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, EveryKindSurvivesTheFileByteForByte)
{
    // The cases strain the choice of notation in the file. A DWORD of four bytes fits dword:, but
    // Flag has one byte and NoData none, so type and length must be kept apart. Text without its
    // closing zero, or with an odd byte count, would come back changed from a plain quoted string.
    struct Case {
        const char16_t* name;
        uint32_t type;
        std::vector<uint8_t> data;
    } cases[] = {
        { u"Flag", REG_DWORD, Bytes({ 0x19 }) },
        { u"Number", REG_DWORD, Bytes({ 0x96, 0, 0, 0 }) },
        { u"Negative", REG_DWORD, Bytes({ 0xFF, 0xFF, 0xFF, 0xFF }) },
        { u"Text", REG_SZ, Bytes({ 'a', 0, '"', 0, '\\', 0, 0xAC, 0x20, 0, 0 }) },
        { u"Empty", REG_SZ, Bytes({ 0, 0 }) },
        { u"Unterminated", REG_SZ, Bytes({ 'a', 0 }) },
        { u"OddLength", REG_SZ, Bytes({ 'a', 0, 0 }) },
        { u"LineBreak", REG_SZ, Bytes({ 'a', 0, '\n', 0, 0, 0 }) },
        { u"Binary", REG_BINARY, Bytes({ 1, 2, 3 }) },
        { u"NoData", REG_DWORD, {} },
        { u"Odd type", 11, Bytes({ 1, 2, 3, 4, 5, 6, 7, 8 }) },
        { u"", REG_SZ, Bytes({ 'x', 0, 0, 0 }) },
        // A backslash at the end of a line continues only hex data.
        { u"Name=hex", REG_SZ, Bytes({ 'a', 0, '\\', 0, 0, 0 }) },
    };
    for (const Case& c : cases)
        ASSERT_TRUE(RegWriteValue(HKEY_CURRENT_USER, u"Software\\Norvel\\KIV", c.name, c.type, c.data));
    HKEY key = 0;
    RegOpenKeyEx(HKEY_CURRENT_USER, u"Software", &key);
    ASSERT_EQ(RegFlushKey(key), ERROR_SUCCESS);
    RegCloseKey(key);

    UseFileRegistry(folder.Path());
    for (const Case& c : cases) {
        uint32_t type = 0;
        std::vector<uint8_t> data;
        ASSERT_TRUE(RegReadValue(HKEY_CURRENT_USER, u"Software\\Norvel\\KIV", c.name, &type, &data)) << Utf8(c.name);
        EXPECT_EQ(type, c.type) << Utf8(c.name);
        EXPECT_EQ(data, c.data) << Utf8(c.name);
    }
    std::string text = folder.Read("user.reg");
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Norvel\\KIV]\n"), std::string::npos);
    EXPECT_NE(text.find("\"Flag\"=hex(4):19\n"), std::string::npos);
    EXPECT_NE(text.find("\"Number\"=dword:00000096\n"), std::string::npos);
    // The quote and the backslash each get a backslash in front, and the character 0x20AC becomes
    // the UTF-8 bytes E2 82 AC. The closing zero is not written and has to be put back on reading.
    EXPECT_NE(text.find("\"Text\"=\"a\\\"\\\\\xE2\x82\xAC\"\n"), std::string::npos);
    // A raw line break would split the entry in the file, so this text is written as bytes, each
    // 16-bit unit low byte first.
    EXPECT_NE(text.find("\"LineBreak\"=hex(1):61,00,0a,00,00,00\n"), std::string::npos);
    EXPECT_NE(text.find("@=\"x\"\n"), std::string::npos);
}

TEST_F(RegistryTest, ValuesOfTheHiveItselfSurvive)
{
    // An empty path means the hive's root key. A writer that walked only the subkeys would lose
    // this value.
    ASSERT_TRUE(RegWriteDword(HKEY_CURRENT_USER, u"", u"Top", 9));
    UseFileRegistry(folder.Path());
    uint32_t value = 0;
    EXPECT_TRUE(RegReadDword(HKEY_CURRENT_USER, u"", u"Top", &value));
    EXPECT_EQ(value, 9u);
}

TEST_F(RegistryTest, ClosingAKeyFlushesUnsavedChanges)
{
    // The test calls no flush: the value has to reach the disk through the write helper alone
    // before the folder is loaded again.
    ASSERT_TRUE(RegWriteDword(HKEY_CURRENT_USER, u"K", u"V", 7));
    UseFileRegistry(folder.Path());
    uint32_t value = 0;
    EXPECT_TRUE(RegReadDword(HKEY_CURRENT_USER, u"K", u"V", &value));
    EXPECT_EQ(value, 7u);
}

TEST_F(RegistryTest, AFileThatDoesNotParseIsSetAsideAndNeverOverwritten)
{
    // The section line is good and only the value is broken, so a reader that kept what it had
    // parsed so far would leave key K behind.
    const std::string broken = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n\"V\"=dword:zz\n";
    // In order: no content, no header, a value before the first section, another hive's section, a
    // string without its closing quote, hex bytes of one digit, bytes that are not UTF-8, and a
    // number with non-hex digits.
    const char* bad[] = {
        "",
        "garbage",
        "Windows Registry Editor Version 5.00\n\"V\"=dword:1\n",
        "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\K]\n",
        "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\K]\n\"V\"=\"unterminated\n",
        "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\K]\n\"V\"=hex:1,2\n",
        "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\K]\n\"V\"=\"\xFF\xFE\"\n",
        broken.c_str(),
    };
    for (const char* text : bad) {
        TestFolder own;
        own.Write("user.reg", text);
        UseFileRegistry(own.Path());
        HKEY key = 0;
        EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"K", &key), ERROR_FILE_NOT_FOUND) << text;
        EXPECT_FALSE(own.Exists("user.reg")) << text;
        EXPECT_EQ(own.Read("user.reg.bad"), text);
        // A second bad file does not replace the first one set aside.
        own.Write("user.reg", "again");
        UseFileRegistry(own.Path());
        EXPECT_EQ(own.Read("user.reg.bad"), text);
        EXPECT_EQ(own.Read("user.reg.bad.1"), "again");
    }
}

TEST_F(RegistryTest, ReadsHandWrittenFiles)
{
    // Accepted although a save looks different: a byte order mark, CRLF line ends, a comment line,
    // a number of two digits (hexadecimal, so 32 is 50), and hex data continued on an indented
    // line.
    folder.Write("user.reg",
        "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n; a comment\r\n"
        "[HKEY_CURRENT_USER\\Software\\Norvel\\KIV]\r\n"
        "\"MusicVolume\"=dword:32\r\n"
        "\"Blob\"=hex:01,02,\\\r\n  03\r\n");
    UseFileRegistry(folder.Path());
    uint32_t value = 0;
    EXPECT_TRUE(RegReadDword(HKEY_CURRENT_USER, u"Software\\Norvel\\KIV", u"MusicVolume", &value));
    EXPECT_EQ(value, 50u);
    uint32_t type = 0;
    std::vector<uint8_t> data;
    EXPECT_TRUE(RegReadValue(HKEY_CURRENT_USER, u"Software\\Norvel\\KIV", u"Blob", &type, &data));
    EXPECT_EQ(data, Bytes({ 1, 2, 3 }));
}

TEST_F(RegistryTest, ACrashBetweenWriteAndRenameLeavesTheOldFile)
{
    ASSERT_TRUE(RegWriteDword(HKEY_CURRENT_USER, u"K", u"V", 1));
    const std::string before = folder.Read("user.reg");
    ASSERT_FALSE(before.empty());

    SetRegistryFlushFault(RegistryFlushFault::StopBeforeRename);
    HKEY key = 0;
    RegOpenKeyEx(HKEY_CURRENT_USER, u"K", &key);
    const uint8_t two[4] = { 2, 0, 0, 0 };
    RegSetValueEx(key, u"V", REG_DWORD, two, 4);
    // The replace runs on the writer thread: the flush is handed over, and
    // the fault is reported by the wait for the disk.
    EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegWaitForWrites(), ERROR_WRITE_FAULT);
    EXPECT_EQ(folder.Read("user.reg"), before);
    EXPECT_TRUE(folder.Exists("user.reg.tmp"));
    SetRegistryFlushFault(RegistryFlushFault::None);

    // The next start reads the old file and clears the leftover.
    UseFileRegistry(folder.Path());
    uint32_t value = 0;
    EXPECT_TRUE(RegReadDword(HKEY_CURRENT_USER, u"K", u"V", &value));
    // The 2 was only in memory and in the temporary file; neither counts as saved, so the value is
    // 1 again.
    EXPECT_EQ(value, 1u);
    EXPECT_FALSE(folder.Exists("user.reg.tmp"));
}

TEST_F(RegistryTest, AnUnreadableFileMakesTheHiveUnavailable)
{
    std::filesystem::create_directory(folder / "user.reg"); // exists, cannot be read as a file
    UseFileRegistry(folder.Path());
    HKEY key = 0;
    // An unreadable file is not treated like a missing one: an empty hive in its place could later
    // be saved over settings that are still there.
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"K", &key), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "user.reg"));
}

TEST_F(RegistryTest, MachineFileOverridesAndStateValuesStayInMemory)
{
    folder.Write("machine.reg",
        "Windows Registry Editor Version 5.00\n"
        "[HKEY_LOCAL_MACHINE\\System\\StorageManager\\Profiles\\SDMMC]\n"
        "\"Folder\"=\"media/card\"\n"
        "[HKEY_CLASSES_ROOT\\WMPlayer.OCX\\CLSID]\n@=\"sim\"\n");
    UseFileRegistry(folder.Path());
    WideString text;
    EXPECT_TRUE(RegReadText(HKEY_LOCAL_MACHINE, u"System\\StorageManager\\Profiles\\SDMMC", u"Folder", &text));
    EXPECT_EQ(text, u"media/card");
    EXPECT_TRUE(RegReadText(HKEY_CLASSES_ROOT, u"WMPlayer.OCX\\CLSID", u"", &text));
    EXPECT_EQ(text, u"sim");

    const std::string machine = folder.Read("machine.reg");
    EXPECT_TRUE(RegWriteDword(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Signal Strength Raw", 255));
    HKEY key = 0;
    RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", &key);
    EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
    RegCloseKey(key);
    uint32_t raw = 0;
    EXPECT_TRUE(RegReadDword(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Signal Strength Raw", &raw));
    EXPECT_EQ(raw, 255u);
    // The last argument limits the length: media/card has 10 characters, over the limit of 8, so
    // the read fails instead of returning cut text.
    EXPECT_FALSE(RegReadText(HKEY_LOCAL_MACHINE, u"System\\StorageManager\\Profiles\\SDMMC", u"Folder", &text, 8));
    EXPECT_EQ(folder.Read("machine.reg"), machine);
    EXPECT_FALSE(folder.Exists("user.reg"));
}

TEST(SimRegistry, NamesTheSimulatedEngineAndWritesNoFile)
{
    UseSimRegistry();
    WideString engine;
    EXPECT_TRUE(RegReadText(HKEY_CLASSES_ROOT, u"WMPlayer.OCX\\CLSID", u"", &engine));
    EXPECT_EQ(engine, u"sim");
    EXPECT_TRUE(RegWriteDword(HKEY_CURRENT_USER, u"K", u"V", 3));
    uint32_t value = 0;
    EXPECT_TRUE(RegReadDword(HKEY_CURRENT_USER, u"K", u"V", &value));
    EXPECT_EQ(value, 3u);
}

TEST(SimRegistry, StateValuesCanBePublishedFromAnotherThread)
{
    UseSimRegistry();
    std::thread publisher([] {
        // One writer and rising values: a reader that gets a smaller number than before has caught
        // a stale or torn value.
        for (uint32_t i = 0; i < 2000; ++i)
            RegWriteDword(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Signal Strength Raw", i);
    });
    uint32_t last = 0, value = 0;
    for (int i = 0; i < 2000; ++i) {
        // The read can fail until the first write has made the value, so a failure here is
        // skipped.
        if (RegReadDword(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Signal Strength Raw", &value)) {
            EXPECT_GE(value, last);
            last = value;
        }
    }
    publisher.join();
    EXPECT_TRUE(RegReadDword(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Signal Strength Raw", &value));
    EXPECT_EQ(value, 1999u);
}

namespace {

// Collects log lines while it is in scope. Create it before the call whose lines are wanted; its
// destructor unregisters it before the members go. The lock lets a line arrive from another
// thread, such as the registry's writer, while the test searches.
class LogLines final : public LogOutput {
public:
    LogLines() { SetLogOutput(this); }
    ~LogLines() override { SetLogOutput(nullptr); }
    void WriteLine(WideView text) override
    {
        std::lock_guard lock(mutex);
        lines.push_back(Utf8(text));
    }
    std::vector<std::string> Matching(const std::string& part)
    {
        std::lock_guard lock(mutex);
        std::vector<std::string> found;
        for (const std::string& line : lines) {
            if (line.find(part) != std::string::npos)
                found.push_back(line);
        }
        return found;
    }

private:
    std::mutex mutex;
    std::vector<std::string> lines;
};

} // namespace

TEST_F(RegistryTest, AnOversizedFileIsSetAsideAndTheLogSaysItIsTooLarge)
{
    LogLines log;
    // 5 << 20 is 5,242,880 semicolons, one long comment after a good header, so only the size is
    // left as a reason to refuse the file.
    folder.Write("user.reg", "Windows Registry Editor Version 5.00\n" + std::string(5 << 20, ';'));
    UseFileRegistry(folder.Path());
    EXPECT_TRUE(folder.Exists("user.reg.bad"));
    const auto said = log.Matching("too large");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(folder / "user.reg"), std::string::npos) << said[0];
    EXPECT_TRUE(log.Matching("missing header").empty());
}

TEST_F(RegistryTest, AFolderThatCannotBeWrittenLogsOneLineWithTheReasonNotOnePerSave)
{
    LogLines log;
    // A folder where the temporary file goes fails every save, for root too.
    std::filesystem::create_directories(folder / "user.reg.tmp/x");
    for (uint32_t i = 0; i < 20; ++i)
        RegWriteDword(HKEY_CURRENT_USER, u"K", u"V", i);
    // Also makes the count below dependable: the writer thread has dealt with the saves by the
    // time this returns.
    EXPECT_EQ(RegWaitForWrites(), ERROR_WRITE_FAULT);
    const auto said = log.Matching("cannot write");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(folder / "user.reg"), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("Is a directory"), std::string::npos) << said[0];
}
