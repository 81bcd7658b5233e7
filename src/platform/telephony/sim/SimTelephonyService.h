#pragma once

#include "platform/clock/Clock.h"
#include "platform/telephony/TelephonyService.h"

#include <map>
#include <string>
#include <vector>

namespace kiv {

// Scriptable lines for tests. Calls are made by posting LINE_CALLSTATE to
// the telephony window, as the real service does.
class SimTelephonyService final : public TelephonyService {
public:
    uint32_t lines = 1;
    uint32_t initializeResult = 0;
    uint32_t reinitUntilMs = 0; // answer REINIT while the clock is before this
    uint32_t msPerAttempt = 0; // each attempt advances a sim clock by this much
    Clock* clock = nullptr; // for msPerAttempt
    std::vector<uint32_t> failNegotiation, failOpen;
    std::map<uint32_t, uint32_t> callModes; // call -> media mode; missing = unknown call
    std::vector<std::string> calls;
    int initializeAttempts = 0;

    uint32_t Initialize(WideView, uint32_t& lineCount, uint32_t& apiVersion) override;
    uint32_t NegotiateApiVersion(uint32_t device, uint32_t low, uint32_t high, uint32_t& version) override;
    uint32_t OpenLine(uint32_t device, uint32_t version, uint32_t& line) override;
    void CloseLine(uint32_t line) override { calls.push_back("close " + std::to_string(line)); }
    void Shutdown() override { calls.push_back("shutdown"); }
    uint32_t GetCallMediaMode(uint32_t call, uint32_t& mediaMode) override;
};

} // namespace kiv
