/*
 * Pauses playback when a call is offered or dialled and arms a timer to resume it once the call
 * ends. The service's messages reach TelephonyWindowProc, which hands them to LineCallback; the
 * flags in telephonyState carry what happened from one call state to the next. InitTelephony opens
 * the lines, ShutdownTelephony closes them, and RestartTelephony does both with a short wait
 * between.
 */
#include "device/Telephony.h"
#include "base/TimerIds.h"

#include "base/Log.h"
#include "platform/clock/Clock.h"
#include "platform/power/PowerService.h"
#include "platform/telephony/TelephonyService.h"
#include "platform/window/MessageLoop.h"
#include "player/PlaybackState.h"
#include "player/PlayerHost.h"
#include "render/ScreenWindow.h"
#include "settings/Settings.h"

namespace kiv {

TelephonyState telephonyState;
namespace {

bool telephonyRunning = false;

bool IsPaused()
{
    return playback.paused;
}

void TogglePauseNow()
{
    TogglePause();
}

} // namespace

uint32_t InitTelephony(WideView applicationName)
{
    // A restart comes through here again and must not register the window procedure twice.
    if (!HasWindowProc(TelephonyWindowId)) {
        RegisterWindowProc(TelephonyWindowId, [](uint32_t window, uint32_t message, WParam wParam, LParam lParam) {
            TelephonyWindowProc({ window, message, wParam, lParam });
            return LResult(0);
        });
    }
    TelephonyService& telephony = GetTelephonyService();
    uint32_t t0 = GetTickCount();
    uint32_t version = 0x00020000;
    uint32_t result = telephony.Initialize(applicationName, telephonyState.lineCount, version);
    // Retries while the service answers LINEERR_REINIT, until more than 5000 ms have passed; the
    // unsigned subtraction stays right when the tick count wraps.
    while (result == LINEERR_REINIT && GetTickCount() - t0 <= 5000) {
        version = 0x00020000;
        result = telephony.Initialize(applicationName, telephonyState.lineCount, version);
    }
    if (result != 0) {
        telephonyState.lineCount = 0;
        LogDebug("TAPI: Initialize Fails 0x%0X", result);
        return result;
    }
    // Set before the device check, so that ShutdownTelephony still shuts the service down when
    // there turn out to be no lines.
    telephonyRunning = true;
    if (telephonyState.lineCount == 0) {
        LogDebug("TAPI: There are no devices available");
        return LINEERR_NODEVICE;
    }
    telephonyState.lines.assign(telephonyState.lineCount, 0);
    LogDebug("TAPI: Initialized version 0x%0X", version);
    size_t nextSlot = 0;
    for (uint32_t device = 0; device < telephonyState.lineCount; ++device) {
        uint32_t negotiated = 0;
        if (telephony.NegotiateApiVersion(device, 0x00010003, version, negotiated) != 0)
            continue;
        uint32_t line = 0;
        uint32_t error = telephony.OpenLine(device, negotiated, line);
        if (error == 0)
            telephonyState.lines[nextSlot] = line;
        else
            LogDebug("TAPI: Error 0x%0X", error);
        // Advances after a failed open too, which leaves a 0 that ShutdownTelephony skips; a
        // failed negotiation takes no slot.
        ++nextSlot;
    }
    return 0;
}

void ShutdownTelephony()
{
    if (!telephonyRunning)
        return;
    TelephonyService& telephony = GetTelephonyService();
    for (uint32_t line : telephonyState.lines) {
        if (line)
            telephony.CloseLine(line);
    }
    telephony.Shutdown();
    telephonyState.lines.clear();
    telephonyState.lineCount = 0;
    telephonyRunning = false;
}

bool IsVoiceCall(uint32_t call)
{
    uint32_t mediaMode = 0;
    // A failed query counts as no voice call.
    if (GetTelephonyService().GetCallMediaMode(call, mediaMode) != 0)
        mediaMode = 0;
    bool voice = mediaMode == LINEMEDIAMODE_INTERACTIVEVOICE;
    LogDebug("TAPI: IsVoiceCall=0x%0X MediaMode=0x%0X", voice ? 1 : 0, mediaMode);
    return voice;
}

void ArmResumeAfterCall()
{
    // Needs both the setting and playback that a call interrupted; the timer waits 3 seconds.
    if (settings.resumeAfterCall && telephonyState.resumeAfterCallPending)
        SetTimer(MainWindowId, TimerResumeAfterCall, 3000);
}

void LineCallback(uint32_t device, uint32_t message, uintptr_t, uintptr_t param1, uintptr_t, uintptr_t)
{
    if (message != LINE_CALLSTATE)
        return;
    // With LINE_CALLSTATE this parameter is the call's handle, not a device number.
    uint32_t call = device;
    switch (param1) {
    case LINECALLSTATE_OFFERING:
        GetPowerService().SetSystemPowerState(POWER_STATE_ON);
        telephonyState.incomingCall = true;
        ShowMainWindow(SW_MINIMIZE);
        PostMessage(MainWindowId, WM_KILLFOCUS, 0, 0);
        // Only playback that this call interrupts is marked for resuming; music the user had
        // already paused stays paused.
        if (IsPaused()) {
            telephonyState.resumeAfterCallPending = false;
        } else {
            telephonyState.resumeAfterCallPending = true;
            TogglePauseNow();
        }
        LogDebug("prev play %d", telephonyState.resumeAfterCallPending ? 1 : 0);
        break;
    case LINECALLSTATE_DIALING:
        if (!IsVoiceCall(call))
            break;
        if (!IsPaused()) {
            telephonyState.resumeAfterCallPending = true;
            TogglePauseNow();
        } else {
            telephonyState.resumeAfterCallPending = false;
        }
        telephonyState.outgoingCall = true;
        break;
    case LINECALLSTATE_DISCONNECTED:
        // The end of any other kind of call restarts telephony after 100 ms and leaves the call
        // flags alone.
        if (!IsVoiceCall(call)) {
            SetTimer(MainWindowId, TimerTelephonyRestart, 100);
            break;
        }
        if (telephonyState.outgoingCall) {
            telephonyState.outgoingCall = false;
            ArmResumeAfterCall();
        } else if (telephonyState.incomingCall) {
            telephonyState.incomingCall = false;
            ArmResumeAfterCall();
        }
        break;
    default:
        break;
    }
}

void RestartTelephony()
{
    ShutdownTelephony();
    GetClock().Sleep(100);
    InitTelephony(u"KIV");
}

void TelephonyWindowProc(const Message& message)
{
    // The window message number is the telephony message itself, wParam the call and lParam its
    // new state.
    LineCallback(uint32_t(message.wParam), message.message, 0, uintptr_t(message.lParam), 0, 0);
}

} // namespace kiv
