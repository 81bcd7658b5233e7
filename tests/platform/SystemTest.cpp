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
    test::ScopedEnv home("KIV_HOME", "");
    // The tests run from build/tests.
    EXPECT_EQ(std::filesystem::canonical(Utf8(ProgramFolder())),
        std::filesystem::canonical(std::string(std::getenv("KIV_BUILD_DIR")) + "/tests"));
}

TEST(OemInfoTest, CanBeSetAndRestored)
{
    std::string real = OemInfo();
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
