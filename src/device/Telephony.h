#pragma once

#include "base/Text.h"
#include "platform/window/Messages.h"

#include <cstdint>
#include <vector>

// Pausing for phone calls and resuming after them.
namespace kiv {

struct TelephonyState {
    uint32_t lineCount = 0;
    std::vector<uint32_t> lines; // opened lines, packed from the start
    bool incomingCall = false;
    bool outgoingCall = false;
    bool resumeAfterCallPending = false;
};
extern TelephonyState telephonyState;

uint32_t InitTelephony(WideView applicationName);
void ShutdownTelephony();
bool IsVoiceCall(uint32_t call);
void ArmResumeAfterCall();
void LineCallback(
    uint32_t device, uint32_t message, uintptr_t instance, uintptr_t param1, uintptr_t param2, uintptr_t param3);
// The restart timer's work: shut down, wait 100 ms, start again.
void RestartTelephony();
// The telephony service's window: turns its messages into LineCallback calls.
void TelephonyWindowProc(const Message& message);

} // namespace kiv
