#include "ShellFixture.h"
#include "base/CommandCodes.h"

#include "app/RemoteControl.h"

namespace kiv {
namespace {

class RemoteControlTest : public ShellTest {
protected:
    std::vector<WParam> commands;

    void SetUp() override
    {
        ShellTest::SetUp();
        // The main window, as far as this test looks: which of the remote
        // control's commands arrive (the player's own events come too).
        RegisterWindowProc(MainWindowId, [this](uint32_t, uint32_t message, WParam wParam, LParam lParam) {
            if (message == WM_COMMAND && wParam >= CommandRemotePlayPause && wParam <= CommandNextIfPlaying)
                commands.push_back(wParam);
            return MainWindowProc(MainWindowId, message, wParam, lParam);
        });
    }
    void TearDown() override
    {
        ForgetRemoteControlWindow();
        ShellTest::TearDown();
    }
    // Another program posts to the remote-control window by its class.
    void PostRemote(uint32_t message, WParam wParam = 0)
    {
        ASSERT_TRUE(classes.PostToClass("BROADCOM_BT_WMP_PLUGIN", message, wParam, 0));
        loop.RunUntilIdle();
    }
};

TEST_F(RemoteControlTest, HeadsetButtonsBecomeRemoteCommands)
{
    ASSERT_TRUE(CreateRemoteControlWindow());
    for (WParam button : { 1, 2, 6, 7, 3, 0, 99 })
        PostRemote(remoteButtonMessage, button);
    EXPECT_EQ(commands,
        (std::vector<WParam> {
            CommandRemotePlayPause, CommandRemotePlayPause, CommandRemoteNext, CommandRemotePrevious }));
    EXPECT_EQ(TakeCalls(), (std::vector<std::string> { "paused", "playing", "start B/1.mp3", "start A/2.mp3" }));
    EXPECT_EQ(SendMessage(RemoteWindowId, remoteButtonMessage, 6, 0), 1);
    EXPECT_EQ(SendMessage(RemoteWindowId, WM_PAINT, 0, 0), 0); // not its message
}

TEST_F(RemoteControlTest, ClosedByAnotherProgramTheShutDownRuns)
{
    ASSERT_TRUE(CreateRemoteControlWindow());
    ASSERT_TRUE(classes.PostToClass("BROADCOM_BT_WMP_PLUGIN", WM_CLOSE, 0, 0));
    EXPECT_FALSE(loop.RunUntilIdle()); // the loop ends
    EXPECT_FALSE(HasRemoteControlWindow());
    EXPECT_FALSE(classes.FindWindow("BROADCOM_BT_WMP_PLUGIN"));
    EXPECT_TRUE(HasShutDown()); // nothing is lost: the track is stored, the files restored
}

TEST_F(RemoteControlTest, ShutDownLeavesTheWindowAlone)
{
    ASSERT_TRUE(CreateRemoteControlWindow());
    ShutDown();
    EXPECT_TRUE(HasRemoteControlWindow());
    EXPECT_TRUE(classes.FindWindow("BROADCOM_BT_WMP_PLUGIN"));
}

TEST_F(RemoteControlTest, StaleWindowIsClosedFirst)
{
    classes.AddForeignWindow("BROADCOM_BT_WMP_PLUGIN");
    uint64_t before = clock.NowMs();
    // The other window does not go: the player runs without its own.
    EXPECT_FALSE(CreateRemoteControlWindow());
    ASSERT_EQ(classes.foreignPosts.size(), 1u);
    EXPECT_EQ(classes.foreignPosts[0].message, uint32_t(WM_CLOSE));
    EXPECT_EQ(clock.NowMs() - before, 100u);
    EXPECT_FALSE(HasRemoteControlWindow());
}

} // namespace
} // namespace kiv
