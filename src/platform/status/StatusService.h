#pragma once

#include "base/Text.h"

#include <cstdint>

// The phone's state values (operator, signal, radio, Bluetooth, Wi-Fi, data
// connections) as the system state keys of the machine hive hold them. The
// service writes them through the sink and, when one changes later, posts
// the matching status message to the main window, as the phone's shell did.
//
// On Linux: ModemManager (operator name, signal quality, radio power),
// NetworkManager (Wi-Fi enabled, active connections) and BlueZ (an adapter
// powered). A service that does not run publishes nothing, which reads as
// "no value".
namespace kiv {

struct StatusSink {
    void (*setDword)(const char16_t* key, const char16_t* name, uint32_t value) = nullptr;
    void (*setText)(const char16_t* key, const char16_t* name, const WideString& value) = nullptr;
    void (*remove)(const char16_t* key, const char16_t* name) = nullptr;
};

class StatusService {
public:
    virtual ~StatusService() = default;
    // Publishes the current values before it returns, then follows changes.
    virtual void Start(const StatusSink& sink) = 0;
    virtual void Stop() = 0;
};

StatusService& GetStatusService();
void SetStatusService(StatusService* service); // nullptr restores the Linux one

// The status messages other programs (and the Linux service) post.
enum : uint32_t {
    StatusSignalMessage = 0x800A,
    StatusOperatorMessage = 0x8013,
    StatusSoundModeMessage = 0x801E,
    StatusBluetoothMessage = 0x801F,
    StatusWifiMessage = 0x8020,
    StatusAudioProfileMessage = 0x8027,
    StatusConnectionsMessage = 0x802C,
};

} // namespace kiv
