/*
 * Sends the shell's private messages through the fixture and checks what they leave in the status
 * values, the screen flag and the recorded playback calls. Where screenLive is checked it is
 * cleared just before the message, so finding it set shows that this message did it.
 */
#include "ShellFixture.h"
#include "base/CommandCodes.h"

namespace kiv {
namespace {

using PrivateMessagesTest = ShellTest;

TEST_F(PrivateMessagesTest, SignalStrengthCountsTheLowByteOnly)
{
    struct Case {
        WParam raw;
        uint8_t bars;
    };
    // The expected bars fit the low byte divided by 17, rounded down: 16 gives 0, 17 gives 1, 170
    // gives 10. 0x1FF has the low byte 255 and so gives 15, like 255 itself.
    for (Case c :
        { Case { 0x1FF, 15 }, Case { 255, 15 }, Case { 16, 0 }, Case { 17, 1 }, Case { 0x100, 0 }, Case { 170, 10 } }) {
        uiState.screenLive = false;
        Send(MessageSignalStrength, c.raw);
        EXPECT_EQ(statusValues.signalBars, c.bars) << c.raw;
        EXPECT_TRUE(uiState.screenLive);
    }
}

TEST_F(PrivateMessagesTest, IconMessagesSetTheirSlots)
{
    struct Case {
        uint32_t message;
        WParam on, off;
        int slot;
        uint8_t glyph;
    };
    // The off values for Bluetooth and Wi-Fi carry the other one's bit, so a handler that took any
    // nonzero value as on would fail here.
    const Case cases[] = {
        { MessageBluetooth, 1, 2, 1, 4 }, // bit 0
        { MessageWifi, 2, 1, 2, 5 }, // bit 1
        { MessageBluetoothAudio, 0x10, 0, 3, 6 }, // any mask
        { MessageConnections, 3, 0, 4, 7 }, // any count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        uiState.screenLive = false;
        Send(c.message, c.on);
        EXPECT_EQ(statusValues.statusIcons[c.slot], c.glyph);
        EXPECT_TRUE(uiState.screenLive);
        Send(c.message, c.off);
        EXPECT_EQ(statusValues.statusIcons[c.slot], 0);
    }
    EXPECT_EQ(statusValues.statusIcons[0], 0);
}

TEST_F(PrivateMessagesTest, OperatorAndSoundModeAreReadAgain)
{
    // A phone whose radio is on without an operator, set to vibrate.
    RegWriteDword(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Status", 0);
    RegWriteDword(HKEY_CURRENT_USER, u"ControlPanel\\Notifications\\ShellOverrides", u"Mode", 1); // vibrate
    // The old icon and text are wiped first, so the values expected below must come from reading
    // the registry again.
    statusValues.statusIcons[0] = 0;
    statusValues.networkText.assign(1, u' ');
    uiState.screenLive = false;
    Send(MessageOperator);
    EXPECT_EQ(Utf8(statusValues.networkText), "No Service");
    EXPECT_TRUE(uiState.screenLive);
    Send(MessageSoundMode);
    EXPECT_EQ(statusValues.statusIcons[0], 3);
}

TEST_F(PrivateMessagesTest, NextTrackMessageOnlyWithWParamZero)
{
    Send(MessageNextTrack, 1);
    EXPECT_TRUE(NoCalls());
    playback.restorePositionPending = true;
    Send(MessageNextTrack, 0);
    EXPECT_EQ(TakeCalls(), std::vector<std::string> { nextTrack });
    EXPECT_FALSE(playback.restorePositionPending);
    settings.playShuffle = 1;
    SetUpPlayList();
    // Drops what building the list recorded, so that the last check sees the message's own calls.
    TakeCalls();
    Send(MessageNextTrack, 0);
    ExpectShuffled();
}

TEST_F(PrivateMessagesTest, OtherMessagesAreNotOurs)
{
    EXPECT_FALSE(OnPrivateMessage(0x8021, 1, 0));
    EXPECT_FALSE(IsPrivateMessage(WM_USER));
    EXPECT_TRUE(IsPrivateMessage(MessageConnections));
}

} // namespace
} // namespace kiv
