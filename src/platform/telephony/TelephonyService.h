#pragma once

#include "base/Text.h"

#include <cstdint>

// Phone lines as the player watches them: every line opened for monitoring
// of voice calls, one call-state message per change, and a way to ask
// whether a call is a voice call.
//
// Call-state changes arrive on the main thread as messages to the
// telephony window (TelephonyWindowId): message LINE_CALLSTATE, wParam the
// call, lParam the new state. On Linux the lines are ModemManager's modems
// with voice support, or oFono's where oFono runs instead.
namespace kiv {

enum : uint32_t {
    LINEERR_NODEVICE = 0x80000042,
    LINEERR_NOMEM = 0x80000044,
    LINEERR_OPERATIONFAILED = 0x80000048,
    LINEERR_REINIT = 0x80000052,
    LINEERR_INVALCALLHANDLE = 0x80000018,
    LINE_CALLSTATE = 2,
    LINECALLSTATE_OFFERING = 0x2,
    LINECALLSTATE_DIALING = 0x10,
    LINECALLSTATE_DISCONNECTED = 0x4000,
    LINEMEDIAMODE_INTERACTIVEVOICE = 0x4,
};

class TelephonyService {
public:
    virtual ~TelephonyService() = default;

    // 0 or a LINEERR code; apiVersion in: the highest wanted, out: offered.
    virtual uint32_t Initialize(WideView appName, uint32_t& lineCount, uint32_t& apiVersion) = 0;
    virtual uint32_t NegotiateApiVersion(uint32_t device, uint32_t low, uint32_t high, uint32_t& version) = 0;
    virtual uint32_t OpenLine(uint32_t device, uint32_t version, uint32_t& line) = 0;
    virtual void CloseLine(uint32_t line) = 0;
    virtual void Shutdown() = 0;
    // 0 and the call's media mode, or an error when the call is unknown.
    virtual uint32_t GetCallMediaMode(uint32_t call, uint32_t& mediaMode) = 0;
};

TelephonyService& GetTelephonyService();
void SetTelephonyService(TelephonyService* service); // nullptr restores the Linux one

} // namespace kiv
