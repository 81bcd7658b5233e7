/*
 * Checks where the program looks for its data and puts its log and cache files, and what it
 * reports about the device and memory. The folder tests steer the code through environment
 * variables alone. Scoped setters nest, so an inner value hides an outer one until its block ends.
 */
#include "platform/system/System.h"
#include "ScopedEnv.h"

#include <gtest/gtest.h>

namespace kiv {
namespace {

TEST(ProgramFolderTest, KivHomeOrTheExecutablesFolder)
{
    {
        test::ScopedEnv home("KIV_HOME", "/opt/kiv//");
        EXPECT_EQ(ProgramFolder(), u"/opt/kiv");
        EXPECT_EQ(ProgramFile(u"kiv.log"), u"/opt/kiv/kiv.log");
    }
    // Set but empty counts as not set, so the executable's own folder is used.
    test::ScopedEnv home("KIV_HOME", "");
    // The tests run from build/tests.
    EXPECT_EQ(std::filesystem::canonical(Utf8(ProgramFolder())),
        std::filesystem::canonical(std::string(std::getenv("KIV_BUILD_DIR")) + "/tests"));
}

TEST(UserFoldersTest, LogToStateCoversToCacheAWritableKivHomeHoldsBoth)
{
    test::TempFolder temp;
    const std::string root = temp.path;
    std::filesystem::create_directories(root + "/home");
    std::filesystem::create_directories(root + "/kivhome");
    test::ScopedEnv home("HOME", root + "/home");
    // This folder is not created here: StateFile has to make it. The slash at the end must not
    // turn up doubled in the result.
    test::ScopedEnv state("XDG_STATE_HOME", root + "/state/");
    test::ScopedEnv cache("XDG_CACHE_HOME", "");
    {
        test::ScopedEnv kivHome("KIV_HOME", root + "/kivhome");
        EXPECT_EQ(StateFile(u"kiv.log"), Wide(root + "/kivhome/kiv.log"));
        EXPECT_EQ(CacheFile(u"kiv.bmp"), Wide(root + "/kivhome/kiv.bmp"));
    }
    {
        // Read-only data may sit in an unwritable KIV_HOME; the writes go
        // to the user's folders then.
        test::ScopedEnv kivHome("KIV_HOME", root + "/no-such-folder");
        EXPECT_EQ(StateFile(u"kiv.log"), Wide(root + "/state/kiv/kiv.log"));
    }
    test::ScopedEnv kivHome("KIV_HOME", "");
    EXPECT_EQ(StateFile(u"kiv.log"), Wide(root + "/state/kiv/kiv.log"));
    EXPECT_TRUE(std::filesystem::is_directory(root + "/state/kiv"));
    // The new folder is for its owner alone, mode 0700.
    EXPECT_EQ(std::filesystem::status(root + "/state/kiv").permissions(), std::filesystem::perms::owner_all);
    // Unset or relative base folders are not used (the base directory rules).
    EXPECT_EQ(CacheFile(u"kivaf.bmp"), Wide(root + "/home/.cache/kiv/kivaf.bmp"));
    // A relative path would depend on the working directory, so it is passed over for the default
    // under HOME.
    test::ScopedEnv relative("XDG_STATE_HOME", "state");
    EXPECT_EQ(StateFile(u"kiv.log"), Wide(root + "/home/.local/state/kiv/kiv.log"));
    EXPECT_TRUE(std::filesystem::is_directory(root + "/home/.local/state/kiv"));
}

TEST(OemInfoTest, CanBeSetAndRestored)
{
    std::string real = OemInfo();
    // Holds for whatever the real machine reports: at most 255 bytes, with no zero byte inside.
    EXPECT_LE(real.size(), 255u);
    EXPECT_EQ(real.find('\0'), std::string::npos);
    SetOemInfo(std::string("Kaiser"));
    EXPECT_EQ(OemInfo(), "Kaiser");
    SetOemInfo(std::nullopt);
    EXPECT_EQ(OemInfo(), real);
}

TEST(FreePhysicalMemoryTest, ReadsMemAvailable)
{
    EXPECT_GT(FreePhysicalMemory(), 0);
}

} // namespace
} // namespace kiv
