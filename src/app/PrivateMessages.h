#pragma once

#include "platform/window/Messages.h"

#include <cstdint>

// The status messages other programs post to the main window, and the
// "next track" message of an older companion.
namespace kiv {

enum PrivateMessage : uint32_t {
    MessageSignalStrength = 0x800A, // wParam: raw strength in the low byte
    MessageOperator = 0x8013,
    MessageSoundMode = 0x801E,
    MessageBluetooth = 0x801F, // bit 0: on
    MessageWifi = 0x8020, // bit 1: on
    MessageBluetoothAudio = 0x8027, // profile mask
    MessageConnections = 0x802C, // number of data connections
    MessageNextTrack = 0x2B11, // wParam 0 only
};

// Handles one of the messages above; false when `message` is none of them.
bool OnPrivateMessage(uint32_t message, WParam wParam, LParam lParam);
bool IsPrivateMessage(uint32_t message);

} // namespace kiv
