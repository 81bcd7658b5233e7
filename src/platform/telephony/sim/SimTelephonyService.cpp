/*
 * Answers line calls from fields a test sets: a scripted failure returns before anything is
 * logged, and a successful initialize or open joins the close and shutdown entries in `calls`.
 */
#include "platform/telephony/sim/SimTelephonyService.h"

#include <algorithm>

namespace kiv {

uint32_t SimTelephonyService::Initialize(WideView, uint32_t& lineCount, uint32_t& apiVersion)
{
    ++initializeAttempts;
    // Read before the sleep: with reinitUntilMs 1000 and msPerAttempt 200, an attempt starting at
    // 900 still gets REINIT, and the next, at 1100, gets past it.
    uint32_t now = clock ? clock->TickCount() : 0;
    if (clock && msPerAttempt)
        clock->Sleep(msPerAttempt);
    if (now < reinitUntilMs)
        return LINEERR_REINIT;
    if (initializeResult)
        return initializeResult;
    calls.push_back("initialize");
    lineCount = lines;
    apiVersion = 0x00020000;
    return 0;
}

uint32_t SimTelephonyService::NegotiateApiVersion(uint32_t device, uint32_t, uint32_t high, uint32_t& version)
{
    if (std::find(failNegotiation.begin(), failNegotiation.end(), device) != failNegotiation.end())
        return LINEERR_OPERATIONFAILED;
    version = high;
    return 0;
}

uint32_t SimTelephonyService::OpenLine(uint32_t device, uint32_t, uint32_t& line)
{
    if (std::find(failOpen.begin(), failOpen.end(), device) != failOpen.end())
        return LINEERR_OPERATIONFAILED;
    line = 100 + device;
    calls.push_back("open " + std::to_string(device));
    return 0;
}

uint32_t SimTelephonyService::GetCallMediaMode(uint32_t call, uint32_t& mediaMode)
{
    auto found = callModes.find(call);
    if (found == callModes.end())
        return LINEERR_INVALCALLHANDLE;
    mediaMode = found->second;
    return 0;
}

} // namespace kiv
