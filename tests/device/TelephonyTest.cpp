/*
 * Plays calls through a simulated telephony service and checks what the program does with its
 * window, its playback and its timers. CallState hands a line message straight to the window
 * procedure, and the media mode stored for that call number decides whether it counts as a voice
 * call. The tests follow a call from offering or dialling to its end and then look at the timers
 * that would resume playback or restart telephony; those timers are inspected and do not fire.
 */
#include "DeviceFixture.h"

#include "device/Telephony.h"
#include "platform/power/sim/SimPowerService.h"
#include "platform/telephony/sim/SimTelephonyService.h"
#include "settings/Settings.h"

namespace kiv::test {
namespace {

class TelephonyTest : public DeviceTest {
protected:
    SimTelephonyService telephony;
    SimPowerService power;

    void SetUp() override
    {
        DeviceTest::SetUp();
        SetTelephonyService(&telephony);
        SetPowerService(&power);
        settings = Settings {};
        // These flags are global and outlive a test, and a call still marked as running would
        // change how the next one is handled.
        telephonyState.incomingCall = telephonyState.outgoingCall = telephonyState.resumeAfterCallPending = false;
    }
    void TearDown() override
    {
        // Shutting down first lets the lines close through the simulated service, before its
        // pointer is taken away.
        ShutdownTelephony();
        SetTelephonyService(nullptr);
        SetPowerService(nullptr);
        DeviceTest::TearDown();
    }

    void CallState(uint32_t call, uint32_t state)
    {
        // The call number travels in the first message parameter and the new state in the second.
        TelephonyWindowProc({ TelephonyWindowId, LINE_CALLSTATE, call, LParam(state) });
    }

    bool KillFocusPosted()
    {
        for (const Message& m : loop.posted) {
            if (m.window == MainWindowId && m.message == WM_KILLFOCUS)
                return true;
        }
        return false;
    }
};

TEST_F(TelephonyTest, OpensEveryLineThatNegotiatesAndPacksTheSlots)
{
    telephony.lines = 4;
    telephony.failNegotiation = { 1 };
    telephony.failOpen = { 2 };
    EXPECT_EQ(InitTelephony(u"KIV"), 0u);
    // All four devices are counted, although just two of them open.
    EXPECT_EQ(telephonyState.lineCount, 4u);
    // Device 1 takes no slot; device 2's failed open uses one up.
    EXPECT_EQ(telephonyState.lines, (std::vector<uint32_t> { 100, 0, 103, 0 }));
    // The simulated handles are 100 plus the device number, so 103 is device 3 in the third slot.
    // Code walking the slots must expect zeros between handles and at the end.
    ShutdownTelephony();
    EXPECT_EQ(telephonyState.lineCount, 0u);
    EXPECT_TRUE(telephonyState.lines.empty());
    size_t callsAfterFirst = telephony.calls.size();
    ShutdownTelephony(); // nothing held: nothing to do
    EXPECT_EQ(telephony.calls.size(), callsAfterFirst);
}

TEST_F(TelephonyTest, NoLinesMeansNoDevices)
{
    telephony.lines = 0;
    EXPECT_EQ(InitTelephony(u"KIV"), uint32_t(LINEERR_NODEVICE));
}

TEST_F(TelephonyTest, ReinitForSixSecondsGivesUpAfterFive)
{
    telephony.clock = &clock;
    telephony.msPerAttempt = 250;
    // Each attempt moves the fake clock by 250 ms, so no real time passes.
    telephony.reinitUntilMs = clock.now + 6000;
    EXPECT_EQ(InitTelephony(u"KIV"), uint32_t(LINEERR_REINIT));
    // Attempts at 0, 250, ... 5000 ms after the start: 21 of them.
    EXPECT_EQ(telephony.initializeAttempts, 21);

    telephony.initializeAttempts = 0;
    // The attempts at 0, 250, 500 and 750 ms are refused and the one at 1000 ms succeeds, which
    // makes five.
    telephony.reinitUntilMs = clock.now + 1000;
    EXPECT_EQ(InitTelephony(u"KIV"), 0u);
    EXPECT_EQ(telephony.initializeAttempts, 5);
}

TEST_F(TelephonyTest, IncomingCallWhilePlayingPausesMinimisesAndResumesThreeSecondsAfter)
{
    ASSERT_EQ(InitTelephony(u"KIV"), 0u);
    telephony.callModes[7] = LINEMEDIAMODE_INTERACTIVEVOICE;
    CallState(7, LINECALLSTATE_OFFERING);
    EXPECT_EQ(Minimises(), 1);
    EXPECT_TRUE(KillFocusPosted());
    EXPECT_TRUE(playback.paused);
    EXPECT_TRUE(telephonyState.resumeAfterCallPending);
    // 65536 is POWER_STATE_ON: the device is switched on for the call.
    EXPECT_EQ(power.calls, (std::vector<std::string> { "set state 65536" }));

    CallState(7, LINECALLSTATE_DISCONNECTED);
    EXPECT_FALSE(telephonyState.incomingCall);
    // Timer 1039 carries the delayed resume, 3000 ms after the call ends.
    EXPECT_EQ(loop.Timer(1039), 3000u);
    EXPECT_TRUE(telephonyState.resumeAfterCallPending); // stays set
}

TEST_F(TelephonyTest, WhatResumesAfterACall)
{
    struct Case {
        const char* name;
        bool pausedBefore;
        uint8_t resumeAfterCall;
        bool outgoing;
        bool expectResume;
        int expectToggles;
        int expectMinimise;
    };
    // An incoming call minimises the window even if playback was paused; an outgoing one does not.
    // Playback is toggled once if it was running. With the resume setting off the call still
    // pauses, but no timer follows.
    const Case cases[] = {
        { "incoming while playing", false, 1, false, true, 1, 1 },
        { "incoming while paused", true, 1, false, false, 0, 1 },
        { "incoming, resume setting off", false, 0, false, false, 1, 1 },
        { "outgoing while playing", false, 1, true, true, 1, 0 },
        { "outgoing while paused", true, 1, true, false, 0, 0 },
    };
    for (const Case& c : cases) {
        // GoogleTest runs SetUp once for the whole test, so the loop calls it again to give each
        // case fresh counters and flags.
        SetUp();
        settings.resumeAfterCall = c.resumeAfterCall;
        playback.paused = c.pausedBefore;
        ASSERT_EQ(InitTelephony(u"KIV"), 0u);
        telephony.callModes[3] = LINEMEDIAMODE_INTERACTIVEVOICE;
        CallState(3, c.outgoing ? LINECALLSTATE_DIALING : LINECALLSTATE_OFFERING);
        CallState(3, LINECALLSTATE_DISCONNECTED);
        EXPECT_EQ(loop.Timer(1039) == 3000u, c.expectResume) << c.name;
        EXPECT_EQ(TogglePauses(), c.expectToggles) << c.name;
        EXPECT_EQ(Minimises(), c.expectMinimise) << c.name;
        EXPECT_FALSE(telephonyState.incomingCall || telephonyState.outgoingCall) << c.name;
        ShutdownTelephony();
        // A resume timer left from one case would satisfy or spoil the check in the next.
        loop.timers.clear();
    }
}

TEST_F(TelephonyTest, DialingThatIsNoVoiceCallIsIgnored)
{
    ASSERT_EQ(InitTelephony(u"KIV"), 0u);
    // The media mode must equal interactive voice exactly; testing for the bit alone would let
    // this call through.
    telephony.callModes[5] = LINEMEDIAMODE_INTERACTIVEVOICE | 0x100; // voice plus more is no voice call
    CallState(5, LINECALLSTATE_DIALING);
    EXPECT_FALSE(telephonyState.outgoingCall);
    EXPECT_EQ(TogglePauses(), 0);
}

TEST_F(TelephonyTest, EndOfACallThatIsNoLongerVoiceRestartsTelephony)
{
    ASSERT_EQ(InitTelephony(u"KIV"), 0u);
    telephony.callModes[9] = LINEMEDIAMODE_INTERACTIVEVOICE;
    CallState(9, LINECALLSTATE_OFFERING);
    // With the mode gone, the disconnect can no longer be recognised as the end of a voice call.
    // Timer 1038 is then set for a restart in 100 ms, in place of the resume timer.
    telephony.callModes.erase(9); // the service forgot the call
    CallState(9, LINECALLSTATE_DISCONNECTED);
    EXPECT_EQ(loop.Timer(1038), 100u);
    EXPECT_EQ(loop.Timer(1039), 0u);
    EXPECT_TRUE(telephonyState.incomingCall); // stays set until a call ends as a voice call

    // Drops the calls made by the first start, so the list below shows the restart alone.
    telephony.calls.clear();
    uint32_t before = clock.now;
    RestartTelephony();
    // The restart itself waits 100 ms on the fake clock. The open line is closed before the
    // shutdown, and lines are opened again only after the new initialisation.
    EXPECT_EQ(clock.now - before, 100u);
    EXPECT_EQ(telephony.calls, (std::vector<std::string> { "close 100", "shutdown", "initialize", "open 0" }));
}

} // namespace
} // namespace kiv::test
